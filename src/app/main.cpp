// corral on the desktop and the phone: the command line picks the window or the headless
// front end. The page has its own entry (web_main.cpp).

#include <cstdio>
#include <string>
#include <vector>

#include "app/alloc_count.h"
#include "app/options.h"
#include "app/runner.h"
#include "app/window_runner.h"
#include "platform/sdl/sdl_device.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  corral::ParseResult parsed = corral::parseOptions(args);
  if (parsed.exitCode >= 0) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  corral::takePlatform(parsed.options, corral::sdl::platformName());
  corral::Session session(parsed.options);
  session.stats.allocations = &corral::allocationCount;
  return parsed.options.headless ? corral::runHeadless(session) : corral::runWindow(session);
}
