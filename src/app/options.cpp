#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace corral {

namespace {

// CLI11's ranges let NaN through (every comparison with it is false) and its unsigned
// conversion wraps "-1" and values past 64 bits: these checks run first.
CLI::Validator finite() {
  return {[](std::string& v) -> std::string {
            char* end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            if (end == v.c_str() || *end != '\0' || !std::isfinite(d))
              return "Value " + v + " is not a finite number";
            return {};
          },
          "FINITE"};
}

CLI::Validator unsigned64() {
  return {[](std::string& v) -> std::string {
            const bool digits = !v.empty() && v.size() <= 20 &&
                                v.find_first_not_of("0123456789") == std::string::npos;
            errno = 0;
            if (digits) (void)std::strtoull(v.c_str(), nullptr, 10);
            if (!digits || errno == ERANGE)
              return "Value " + v + " is not a whole number from 0 to 18446744073709551615";
            return {};
          },
          "UINT64"};
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  CLI::App app{"corral: steer the collector, swallow the field, clear twenty levels.", "corral"};
  std::string platform;
  long long frames = -1;
  double seconds = -1;
  app.add_option("--level", o.level, "Start at scene N (0 start menu, 1..20 levels)")
      ->check(CLI::Range(0, 20));
  app.add_flag("--headless", o.headless, "Run without a window");
  app.add_flag("--autoplay", o.autoplay, "Let the built-in player play");
  app.add_option("--levels", o.levels,
                 "With --autoplay: quit after N level completions (default 20: every level once)")
      ->check(CLI::Range(1, 1000000));
  app.add_option("--frames", frames, "Stop after N frames")->check(CLI::Range(0LL, 1LL << 40));
  app.add_option("--seconds", seconds, "Stop after S seconds of game time")
      ->check(finite())
      ->check(CLI::Range(0.0, 1e9));
  CLI::Option* frameTime = app.add_option("--frame-time", o.frameTime,
                                          "Game time per frame in seconds (headless default 1/60; "
                                          "a window given it steps by it, not by the clock)")
                               ->check(finite())
                               ->check(CLI::Range(1e-4, 1.0));
  app.add_option("--data-dir", o.dataDir, "Folder of the settings file settings.ini");
  app.add_option("--seed", o.seed, "Seed of the random numbers (0 to 2^64 - 1)")
      ->check(unsigned64());
  app.add_option("--platform", platform,
                 "Behave as on this platform: desktop or android (default: the one it runs on)")
      ->check(CLI::IsMember({"desktop", "android"}));
  app.add_option("--ads", o.ads, "Simulated ad network: offline, fill or nofill")
      ->check(CLI::IsMember({"offline", "fill", "nofill"}));
  app.add_option("--screenshot", o.screenshot, "Write the last rendered frame as PNG");
  app.add_option("--body-mask", o.bodyMask,
                 "Write which pixels of the last frame show a body (white on black) as PNG");
  app.add_option("--trace", o.trace, "Write one JSON object per engine event");
  app.add_option("--stats", o.stats, "Write a JSON summary at the end");
  app.add_flag("--progress", o.progress,
               "One line on stderr per level won: level, bodies, game time (with --autoplay)");

  std::vector<std::string> rev(args.rbegin(), args.rend());
  try {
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
  takePlatform(o, "");
  if (o.levels > 0 && !o.autoplay) {
    r.exitCode = 2;
    r.message = "corral: --levels needs --autoplay\n\n" + app.help();
  }
  // The built-in player wins every level once, wherever it starts, then the run ends.
  if (o.autoplay && o.levels == 0) o.levels = kAutoplayLevels;
  return r;
}

void takePlatform(Options& o, std::string_view reported) {
  o.android = o.platform.empty() ? reported == "Android" : o.platform == "android";
}

}  // namespace corral
