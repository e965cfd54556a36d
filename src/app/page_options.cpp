/*
 * Splits a query string into pairs, decodes them and stores the known ones in an Options that
 * starts from its defaults. The number parsers write their result only on success, so a refused
 * value leaves the option as it was and adds a line to the problems. Unknown keys are passed over
 * without a report. Rules between options wait until the loop ends, since the pairs may come in
 * any order.
 */
#include "app/page_options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace corral {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A percent sign without two hex digits after it stays as it is: "100%" is unchanged, while "%41"
// gives 4 * 16 + 1 = 65, the letter A.
std::string decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
               hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// from_chars skips no spaces and takes no plus sign, and the end test refuses trailing text such
// as "5x". An overflow arrives as an error code, so it cannot wrap into the range.
template <class T>
bool number(const std::string& s, T lo, T hi, T& out) {
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// libc++ 13 has no from_chars for floating point.
bool seconds(const std::string& s, double lo, double hi, double& out) {
  // The finite test matters for NaN, which both range comparisons would let through.
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || v < lo || v > hi)
    return false;
  out = v;
  return true;
}

// A bare key counts as on, so "?autoplay" works like "?autoplay=1"; a value outside this list,
// such as "0", means off.
bool flag(const std::string& v) { return v.empty() || v == "1" || v == "true" || v == "yes"; }

}  // namespace

Options optionsFromQuery(std::string_view query, std::vector<std::string>& problems,
                         bool* fixedFrameTime) {
  Options o;
  // Cleared first, so the caller reads false unless a frametime value is accepted.
  if (fixedFrameTime) *fixedFrameTime = false;
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  auto bad = [&problems](const std::string& key, const std::string& value, const char* why) {
    problems.push_back("corral: " + key + "=" + value + ": " + why);
  };
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    // Without a further ampersand the rest becomes empty, which ends the loop after this pair.
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    // Decoding comes after the split, so an encoded "&" or "=" inside a value does not cut it.
    std::string key = decode(pair.substr(0, eq));
    std::string value = eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1));
    if (key == "level") {
      if (!number(value, 0, 20, o.level)) bad(key, value, "a scene from 0 to 20");
    } else if (key == "autoplay") {
      o.autoplay = flag(value);
    } else if (key == "levels") {
      if (!number(value, 1, 1000000, o.levels)) bad(key, value, "a count from 1");
    } else if (key == "seed") {
      if (!number(value, std::uint64_t{0}, UINT64_MAX, o.seed)) bad(key, value, "a whole number");
    } else if (key == "ads") {
      if (value == "offline" || value == "fill" || value == "nofill")
        o.ads = value;
      else
        bad(key, value, "offline, fill or nofill");
    } else if (key == "platform") {
      if (value == "android" || value == "desktop")
        o.android = value == "android";
      else
        bad(key, value, "desktop or android");
    } else if (key == "frametime") {
      // As native --frame-time: every animation frame advances the game by this much.
      if (seconds(value, 0.0001, 1.0, o.frameTime)) {
        if (fixedFrameTime) *fixedFrameTime = true;
      } else {
        bad(key, value, "seconds from 0.0001 to 1");
      }
    } else if (key == "trace") {
      // The trace goes to the page's in-memory file system, where the page's script reads it.
      if (flag(value)) o.trace = kPageTraceFile;
    }  // other parameters belong to the page's host, not to the game
  }
  // Checked after the loop because autoplay may follow levels in the query. The count goes back to
  // 0, its default, and the page goes on.
  if (o.levels > 0 && !o.autoplay) {
    problems.push_back("corral: levels needs autoplay");
    o.levels = 0;
  }
  return o;
}

}  // namespace corral
