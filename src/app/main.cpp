// corral on the desktop and the phone: the command line picks the window or the headless
// front end. The page has its own entry (web_main.cpp).

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/alloc_count.h"
#include "app/options.h"
#include "app/runner.h"
#include "app/window_runner.h"
#include "platform/output_file.h"
#include "platform/sdl/sdl_device.h"

// A program started with a standard stream closed (a window from a launcher) would hand
// that number to the first file it opens, and the log would land in a trace or the settings:
// each closed one is held by /dev/null instead.
static void holdClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (held >= 0 && held != fd) ::close(held);  // a lower stream was closed too: taken
    }
}

int main(int argc, char** argv) {
  holdClosedStandardStreams();
  std::vector<std::string> args(argv + 1, argv + argc);
  corral::ParseResult parsed = corral::parseOptions(args);
  if (parsed.exitCode >= 0) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  // Every output can be written, or the run does not start: nothing is played for a file
  // that would fail at the end.
  const corral::Options& o = parsed.options;
  for (const auto& [option, path] :
       {std::pair{"--stats", &o.stats}, std::pair{"--trace", &o.trace},
        std::pair{"--screenshot", &o.screenshot}, std::pair{"--body-mask", &o.bodyMask}}) {
    if (path->empty()) continue;
    if (const std::string why = corral::OutputFile::check(*path); !why.empty()) {
      std::fprintf(stderr, "corral: cannot write %s %s: %s\n", option, path->c_str(), why.c_str());
      return 2;
    }
  }
  corral::takePlatform(parsed.options, corral::sdl::platformName());
  corral::Session session(parsed.options);
  session.stats.allocations = &corral::allocationCount;
  return parsed.options.headless ? corral::runHeadless(session) : corral::runWindow(session);
}
