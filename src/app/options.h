#pragma once
// The command line of `corral`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corral {

/// Level completions after which an --autoplay run without --levels ends.
inline constexpr int kAutoplayLevels = 20;

struct Options {
  int level = 0;  // scene to start at, 0..20
  bool headless = false;
  bool autoplay = false;
  int levels = 0;  // with autoplay: quit after this many level completions
  std::optional<long long> frames;
  std::optional<double> seconds;
  double frameTime = 1.0 / 60.0;
  bool fixedFrameTime = false;  // --frame-time given: a window steps by it too
  std::string dataDir;          // empty: the user's data folder
  std::uint64_t seed = 1;
  std::string platform;         // --platform as given; empty: what the platform reports
  bool android = false;         // behave as on a phone (back key): see takePlatform
  std::string ads = "offline";  // offline | fill | nofill
  std::string screenshot;
  std::string bodyMask;  // PNG of the pixels that show a collectable or hostile body
  std::string trace;
  std::string stats;
  bool progress = false;  // a line on stderr per level won
};

struct ParseResult {
  Options options;
  int exitCode = -1;    // >= 0: exit now with this code (help, or a bad command line)
  std::string message;  // printed before exiting: to stdout for help, stderr otherwise
};

ParseResult parseOptions(const std::vector<std::string>& args);

/// Decides `android`: --platform when given, else the platform's own name (SDL reports
/// "Android" on a phone), so a phone build honours the back key without being told.
void takePlatform(Options& o, std::string_view reported);

}  // namespace corral
