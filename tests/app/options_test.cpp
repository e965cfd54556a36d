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

}  // namespace
}  // namespace corral
