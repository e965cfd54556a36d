// corral: picks the backends, builds the scene list and runs the frame loop.

#include <cstdio>
#include <string>
#include <vector>

#include "app/alloc_count.h"
#include "app/options.h"
#include "app/runner.h"
#include "platform/sdl/sdl_device.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  corral::ParseResult parsed = corral::parseOptions(args);
  if (parsed.exitCode >= 0) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  corral::takePlatform(parsed.options, corral::sdl::platformName());
  return corral::run(parsed.options, &corral::allocationCount);
}
