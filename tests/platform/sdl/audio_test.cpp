// The mixer, without an audio device, on the game's synthesised sounds.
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
