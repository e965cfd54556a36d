/*
 * Turns the argument list into Options through CLI11, putting stricter checks of the text in front
 * of the library's own conversion and ranges. parseOptions declares the options, parses, and then
 * settles what depends on several of them together. It neither prints nor exits: help and errors
 * come back as an exit code and a message. The platform choice can be made again later, once the
 * running platform's name is known.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace corral {

namespace {

// CLI11 reads "0x10", "010" (octal) and "+3" as numbers, and its ranges let NaN through:
// these checks run first and take plain decimals only.

// Digits, with a leading '-' where `negative`; leading zeros are dropped, so "010" is ten.
bool plainDigits(std::string& v, bool negative) {
  // Index where the digits must start. An empty string or a lone "-" has nothing after it and
  // fails the size test.
  const std::size_t sign = negative && !v.empty() && v[0] == '-' ? 1 : 0;
  if (v.size() == sign || v.find_first_not_of("0123456789", sign) != std::string::npos)
    return false;
  // When all digits are zeros the search finds nothing, and the minimum keeps the last one: "000"
  // becomes "0". "-007" becomes "-7", and "-0" loses its sign to become "0".
  const std::size_t first = std::min(v.find_first_not_of('0', sign), v.size() - 1);
  v = (sign && v[first] != '0' ? "-" : "") + v.substr(first);
  return true;
}

// An empty string returned means the value is accepted. The options use this through transform, so
// the text rewritten by plainDigits is what gets converted.
CLI::Validator plainInteger() {
  return {[](std::string& v) -> std::string {
            if (!plainDigits(v, true)) return "Value " + v + " is not a plain decimal number";
            return {};
          },
          "DECIMAL"};
}

// Seconds: digits with an optional fraction and exponent, never negative, hexadecimal or
// infinite, and never so small that it rounds to zero (a plain 0 is zero).
CLI::Validator plainSeconds() {
  return {[](std::string& v) -> std::string {
            // One count serves the digits before and after the point, so ".5" and "5." pass while
            // "." alone fails.
            std::size_t i = 0, digits = 0;
            auto run = [&] {
              while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, ++digits;
            };
            run();
            if (i < v.size() && v[i] == '.') ++i, run();
            bool ok = digits > 0;
            if (ok && i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
              ++i;
              if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
              // The exponent needs a digit of its own: "1e" leaves the count where it was and is
              // refused.
              const std::size_t before = digits;
              run();
              ok = digits > before;
            }
            if (!ok || i != v.size()) return "Value " + v + " is not a plain number of seconds";
            // strtod sets errno on a range error but does not clear it on success, so an old value
            // would be taken for a failure.
            errno = 0;
            const double d = std::strtod(v.c_str(), nullptr);
            // True when no nonzero digit stands before the exponent. "0e5" has its first such
            // digit at 2, after the "e" at 1, so it is a real zero; "1e-999" has it at 0, so a
            // result of zero means underflow and is refused.
            const bool zero = v.find_first_of("123456789") == std::string::npos ||
                              v.find_first_of("123456789") > v.find_first_of("eE");
            if (errno == ERANGE || !std::isfinite(d) || (d == 0 && !zero))
              return "Value " + v + " is too large or too small to be a number of seconds";
            return {};
          },
          "SECONDS"};
}

CLI::Validator unsigned64() {
  return {[](std::string& v) -> std::string {
            // plainDigits must run first, as it drops the leading zeros that would count towards
            // the length. The largest value has 20 digits; a 20-digit number above it is caught by
            // ERANGE below.
            const bool digits = plainDigits(v, false) && v.size() <= 20;
            errno = 0;
            if (digits) (void)std::strtoull(v.c_str(), nullptr, 10);
            if (!digits || errno == ERANGE)
              return "Value " + v + " is not a whole number from 0 to 18446744073709551615";
            return {};
          },
          "UINT64"};
}

// An empty path in Options stands for an option not given, so an explicit empty name is refused
// instead of being silently ignored.
CLI::Validator fileName() {
  return {[](std::string& v) -> std::string {
            if (v.empty()) return "An empty name is no file or folder";
            return {};
          },
          "NAME"};
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  CLI::App app{"corral: steer the collector, swallow the field, clear twenty levels.", "corral"};
  std::string platform;
  // -1 marks an absent option. The ranges below start at 0, so no accepted value can be mistaken
  // for it, and 0 remains a real limit.
  long long frames = -1;
  double seconds = -1;
  app.add_option("--level", o.level, "Start at scene N (0 start menu, 1..20 levels)")
      ->transform(plainInteger())
      ->check(CLI::Range(0, 20));
  app.add_flag("--headless", o.headless, "Run without a window");
  app.add_flag("--autoplay", o.autoplay, "Let the built-in player play");
  app.add_option("--levels", o.levels,
                 "With --autoplay: quit after N level completions (default 20: every level once)")
      ->transform(plainInteger())
      ->check(CLI::Range(1, 1000000));
  app.add_option("--frames", frames, "Stop after N frames")
      ->transform(plainInteger())
      ->check(CLI::Range(0LL, 1LL << 40));
  app.add_option("--seconds", seconds, "Stop after S seconds of game time")
      ->check(plainSeconds())
      ->check(CLI::Range(0.0, 1e9));
  // The option is kept so that its count can tell an explicit --frame-time from the default, even
  // when both have the same value.
  CLI::Option* frameTime = app.add_option("--frame-time", o.frameTime,
                                          "Game time per frame in seconds (headless default 1/60; "
                                          "a window given it steps by it, not by the clock)")
                               ->check(plainSeconds())
                               ->check(CLI::Range(1e-4, 1.0));
  app.add_option("--data-dir", o.dataDir, "Folder of the settings file settings.ini")
      ->check(fileName());
  app.add_option("--seed", o.seed, "Seed of the random numbers (0 to 2^64 - 1)")
      ->transform(unsigned64());
  app.add_option("--platform", platform,
                 "Behave as on this platform: desktop or android (default: the one it runs on)")
      ->check(CLI::IsMember({"desktop", "android"}));
  app.add_option("--ads", o.ads, "Simulated ad network: offline, fill or nofill")
      ->check(CLI::IsMember({"offline", "fill", "nofill"}));
  app.add_option("--screenshot", o.screenshot, "Write the last rendered frame as PNG (window only)")
      ->check(fileName());
  app.add_option("--body-mask", o.bodyMask,
                 "Write which pixels of the last frame show a body (white on black) as PNG "
                 "(window only)")
      ->check(fileName());
  app.add_option("--trace", o.trace, "Write one JSON object per engine event")->check(fileName());
  app.add_option("--stats", o.stats, "Write a JSON summary at the end")->check(fileName());
  app.add_flag("--progress", o.progress,
               "One line on stderr per level won: level, bodies, game time (with --autoplay)");

  // CLI11 takes a vector of arguments from its back, so the first argument has to come last.
  std::vector<std::string> rev(args.rbegin(), args.rend());
  try {
    // The help request is itself a ParseError, so its handler must come first or help would end as
    // an error with code 2.
    app.parse(rev);
  } catch (const CLI::CallForHelp&) {
    r.exitCode = 0;
    r.message = app.help();
    return r;
  } catch (const CLI::ParseError& e) {
    r.exitCode = 2;
    r.message = std::string("corral: ") + e.what() + "\n\n" + app.help();
    return r;
  }
  if (frames >= 0) o.frames = frames;
  o.fixedFrameTime = frameTime->count() > 0;
  if (seconds >= 0) o.seconds = seconds;
  o.platform = platform;
  // No platform name is known yet, so here only --platform can turn android on. A later call with
  // the reported name keeps an explicit choice, because o.platform is stored first.
  takePlatform(o, "");
  // Must precede the autoplay default below. The range of --levels starts at 1, so a positive
  // count here proves that the option was given.
  if (o.levels > 0 && !o.autoplay) {
    r.exitCode = 2;
    r.message = "corral: --levels needs --autoplay\n\n" + app.help();
  }
  // If the check above failed too, this message replaces it; the exit code is 2 either way.
  if (o.headless && (!o.screenshot.empty() || !o.bodyMask.empty())) {
    r.exitCode = 2;
    r.message =
        "corral: --screenshot and --body-mask need the window; no frame is drawn "
        "with --headless\n\n" +
        app.help();
  }
  // The built-in player wins every level once, wherever it starts, then the run ends.
  if (o.autoplay && o.levels == 0) o.levels = kAutoplayLevels;
  return r;
}

// A given platform wins over the reported one: "desktop" yields false even where "Android" is
// reported.
void takePlatform(Options& o, std::string_view reported) {
  o.android = o.platform.empty() ? reported == "Android" : o.platform == "android";
}

}  // namespace corral
