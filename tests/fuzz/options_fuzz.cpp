// Fuzz target: the command line. The input is the argument list, one argument per
// NUL-separated piece.
//
// Beyond not crashing or throwing: a command line is either refused (exit 2, a message),
// answered with help (exit 0), or accepted with every option inside its documented range.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "options fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // a real command line is short; keeps each run quick
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  if (size == 0) args.clear();

  const corral::ParseResult r = corral::parseOptions(args);
  if (r.exitCode == 0 || r.exitCode == 2) {
    if (r.message.empty()) fail("exit without a message");
    return 0;
  }
  if (r.exitCode != -1) fail("unexpected exit code");
  const corral::Options& o = r.options;
  if (o.level < 0 || o.level > 20) fail("level out of range");
  if (o.levels < 0 || (o.levels > 0 && !o.autoplay)) fail("--levels without --autoplay");
  if (!(o.frameTime >= 1e-4 && o.frameTime <= 1.0)) fail("frame time out of range");
  if (o.frames && *o.frames < 0) fail("negative frame bound");
  if (o.seconds && !(*o.seconds >= 0)) fail("negative or NaN time bound");
  if (o.ads != "offline" && o.ads != "fill" && o.ads != "nofill") fail("unknown ad mode");
  // An accepted seed was written as a whole number: nothing wrapped into 64 bits. An option
  // that takes a value takes the next argument whatever it looks like ("--data-dir --seed=x"
  // names a folder), so that argument is skipped.
  static const std::vector<std::string> kTakesValue{
      "--level", "--levels",     "--frames",    "--seconds", "--frame-time", "--data-dir",
      "--ads",   "--screenshot", "--body-mask", "--trace",   "--stats",      "--platform"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string v;
    bool takes = false;
    for (const std::string& t : kTakesValue) takes = takes || args[i] == t;
    if (takes) {
      ++i;
      continue;
    }
    // "--seed=" with nothing after the sign takes the next argument, as "--seed" does.
    if ((args[i] == "--seed" || args[i] == "--seed=") && i + 1 < args.size())
      v = args[++i];
    else if (args[i].rfind("--seed=", 0) == 0)
      v = args[i].substr(7);
    else
      continue;
    if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos)
      fail("seed not a whole number");
  }
  return 0;
}
