// The command line: numbers that parse but make no sense (NaN, infinities, a negative seed,
// a seed past 64 bits) are refused with exit 2 and a message naming the option.
#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corral {
namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(Options, NonFiniteAndOutOfRangeNumbersAreRefused) {
  struct Case {
    const char* args;
    const char* option;
  };
  const Case cases[] = {
      {"--frame-time nan", "--frame-time"},
      {"--frame-time inf", "--frame-time"},
      {"--frame-time -nan", "--frame-time"},
      {"--seconds nan", "--seconds"},
      {"--seconds NaN", "--seconds"},
      {"--seconds inf", "--seconds"},
      {"--seed -1", "--seed"},
      {"--seed 18446744073709551616", "--seed"},
      {"--seed 99999999999999999999999", "--seed"},
      {"--seed 1.5", "--seed"},
      {"--frames -1", "--frames"},
      {"--frames 99999999999999999999", "--frames"},
      {"--level 4294967297", "--level"},
      {"--levels 0 --autoplay", "--levels"},
  };
  for (const Case& c : cases) {
    const ParseResult r = parseOptions(words(std::string("--headless ") + c.args));
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.message.find(c.option), std::string::npos) << c.args << ": " << r.message;
  }
}

TEST(Options, NumbersAtTheEdgesAreTaken) {
  const ParseResult r = parseOptions(
      words("--headless --seed 18446744073709551615 --frame-time 0.1 --seconds 0 --frames 0"));
  ASSERT_EQ(r.exitCode, -1) << r.message;
  EXPECT_EQ(r.options.seed, 18446744073709551615ull);
  EXPECT_DOUBLE_EQ(r.options.frameTime, 0.1);
  EXPECT_EQ(r.options.seconds, 0.0);
  EXPECT_EQ(r.options.frames, 0);
  EXPECT_EQ(parseOptions(words("--seed 0")).options.seed, 0u);
}

// The platform comes from the platform itself; --platform overrides it either way.
TEST(Options, PlatformFromWhatItReportsUnlessGiven) {
  struct Case {
    const char* args;
    const char* reported;
    bool android;
  };
  const Case cases[] = {
      {"", "Android", true},
      {"", "Linux", false},
      {"--platform android", "Linux", true},
      {"--platform desktop", "Android", false},
  };
  for (const Case& c : cases) {
    ParseResult r = parseOptions(words(c.args));
    ASSERT_EQ(r.exitCode, -1) << c.args;
    takePlatform(r.options, c.reported);
    EXPECT_EQ(r.options.android, c.android) << c.args << " on " << c.reported;
  }
}

// Only plain decimals are numbers, an empty name is no file, a time too small to be told from
// zero is refused, and --screenshot or --body-mask without a window is refused at once; each
// with exit 2 and the option named.
TEST(Options, WhatIsNotPlainlyMeantIsRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* option;
  };
  const Case cases[] = {
      {{"--data-dir", ""}, "--data-dir"},
      {{"--stats", ""}, "--stats"},
      {{"--trace", ""}, "--trace"},
      {{"--screenshot", ""}, "--screenshot"},
      {{"--level", "0x3"}, "--level"},
      {{"--level", "+3"}, "--level"},
      {{"--level", " 3"}, "--level"},
      {{"--level", "3 "}, "--level"},
      {{"--level", ""}, "--level"},
      {{"--frames", "0x10"}, "--frames"},
      {{"--frames", "1e3"}, "--frames"},
      {{"--seed", "0x10"}, "--seed"},
      {{"--seconds", "0x10"}, "--seconds"},
      {{"--seconds", "1e-400"}, "--seconds"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "-0"}, "--seconds"},
      {{"--seconds", "+5"}, "--seconds"},
      {{"--seconds", " 5"}, "--seconds"},
      {{"--seconds", "1e999"}, "--seconds"},
      {{"--frame-time", "0x1p-6"}, "--frame-time"},
      {{"--screenshot", "shot.png"}, "--screenshot"},
      {{"--body-mask", "mask.png"}, "--body-mask"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ParseResult r = parseOptions(args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0] << " '" << c.args[1] << "'";
    EXPECT_NE(r.message.find(c.option), std::string::npos) << r.message;
  }
  // Plain decimals keep their meaning: leading zeros are no octal, 0 is zero.
  const ParseResult r = parseOptions({"--headless", "--level", "010", "--frames", "0", "--seconds",
                                      "0.0", "--seed", "007", "--frame-time", "2e-2"});
  ASSERT_EQ(r.exitCode, -1) << r.message;
  EXPECT_EQ(r.options.level, 10);
  EXPECT_EQ(r.options.frames, 0);
  EXPECT_EQ(r.options.seconds, 0.0);
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_DOUBLE_EQ(r.options.frameTime, 0.02);
}

}  // namespace
}  // namespace corral
