// The game's synthesised sounds, as both audio backends play them.
#include "platform/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace corral {
namespace {

float peak(const std::vector<float>& v) {
  float m = 0;
  for (float x : v) m = std::max(m, std::fabs(x));
  return m;
}

TEST(Synth, ClipsAreShortBoundedAndRepeatable) {
  auto pop = synthPop();
  EXPECT_LT(pop.size(), static_cast<std::size_t>(kSampleRate / 10));
  EXPECT_GT(peak(pop), 0.3f);
  EXPECT_LE(peak(pop), 1.0f);
  EXPECT_LT(std::fabs(pop.front()), 0.05f);  // starts without a click
  auto fw = synthFireworks();
  // It lasts the show until the level-complete window, loud where the two waves burst.
  EXPECT_NEAR(static_cast<double>(fw.size()) / kSampleRate, 4.2, 0.01);
  auto window = [&](float from, float to) {
    return std::vector<float>(fw.begin() + static_cast<std::ptrdiff_t>(from * kSampleRate),
                              fw.begin() + static_cast<std::ptrdiff_t>(to * kSampleRate));
  };
  EXPECT_GT(peak(window(0.25f, 0.5f)), 0.2f);
  EXPECT_GT(peak(window(1.8f, 2.4f)), 0.2f);
  EXPECT_LT(peak(window(3.8f, 4.2f)), peak(window(1.8f, 2.4f)) * 0.5f);  // dying away
  EXPECT_LE(peak(fw), 1.0f);
  EXPECT_EQ(fw, synthFireworks());
}

}  // namespace
}  // namespace corral
