// The sounds and the mixer, without an audio device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/mixer.h"
#include "platform/synth.h"

namespace corral::sdl {
namespace {

float peak(const std::vector<float>& v) {
  float m = 0;
  for (float x : v) m = std::max(m, std::fabs(x));
  return m;
}

std::vector<float> render(Mixer& m, std::size_t n) {
  std::vector<float> out(n);
  m.mix(out.data(), n);
  return out;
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

TEST(Mixer, ManyPopsAtOnceNeverClip) {
  auto pop = synthPop();
  auto fw = synthFireworks();
  Mixer m;
  m.play(&fw, 1.0f, 1.0f);
  for (int i = 0; i < 60; ++i) m.play(&pop, 1.0f, 1.0f + 0.01f * static_cast<float>(i % 7));
  EXPECT_EQ(m.activeVoices(), Mixer::kVoices);  // the oldest voices gave way
  auto out = render(m, kSampleRate / 5);
  EXPECT_LE(peak(out), Mixer::kCeiling + 1e-6f);
  EXPECT_GT(peak(out), 0.5f * Mixer::kCeiling);  // quieter, not muted
  for (float x : out) ASSERT_TRUE(std::isfinite(x));
}

TEST(Mixer, OnePopPlaysAsMadeAndPitchChangesItsLength) {
  auto pop = synthPop();
  Mixer m;
  m.play(&pop, 1.0f, 1.0f);
  auto out = render(m, pop.size() + 10);
  EXPECT_NEAR(peak(out), peak(pop) * Mixer::kMasterGain, 1e-3f);  // under the ceiling: untouched
  EXPECT_EQ(m.activeVoices(), 0u);

  m.play(&pop, 1.0f, 2.0f);  // an octave up lasts half as long
  render(m, pop.size() / 2 + 2);
  EXPECT_EQ(m.activeVoices(), 0u);
  m.play(&pop, 1.0f, 0.5f);
  render(m, pop.size());
  EXPECT_EQ(m.activeVoices(), 1u);

  Mixer quiet;
  quiet.play(&pop, 0.0f, 1.0f);
  quiet.play(nullptr, 1.0f, 1.0f);
  EXPECT_EQ(quiet.activeVoices(), 0u);
}

}  // namespace
}  // namespace corral::sdl
