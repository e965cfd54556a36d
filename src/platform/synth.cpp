#include "platform/synth.h"

#include <cmath>

namespace corral {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// A tiny deterministic noise source (xorshift), uniform in [-1, 1].
struct Noise {
  std::uint32_t s;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

}  // namespace

std::vector<float> synthPop() {
  const int n = kSampleRate * 9 / 100;
  std::vector<float> out(static_cast<std::size_t>(n));
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kSampleRate;
    float freq = 520.0f + 900.0f * std::exp(-t * 45.0f);
    phase += kTwoPi * freq / kSampleRate;
    float attack = std::min(1.0f, t * 1500.0f);  // no click at the start
    float env = attack * std::exp(-t * 38.0f);
    out[static_cast<std::size_t>(i)] =
        0.8f * env * (std::sin(phase) + 0.25f * std::sin(2.0f * phase));
  }
  return out;
}

std::vector<float> synthFireworks(std::uint32_t seed) {
  // The show the particles play: a first wave of shells bursting about 0.3 s after the win,
  // a second one about 1.8 to 2.3 s, sparks falling until past 4 s.
  const int n = kSampleRate * 42 / 10;
  std::vector<float> out(static_cast<std::size_t>(n), 0.0f);
  Noise noise{seed ? seed : 1u};
  struct Burst {
    float at, gain;
  };
  for (Burst b : {Burst{0.28f, 1.0f}, Burst{0.34f, 0.6f}, Burst{1.85f, 0.8f}, Burst{2.15f, 0.9f}}) {
    // The thump: low-passed noise with a sine under it.
    float lp = 0;
    const int start = static_cast<int>(b.at * kSampleRate);
    for (int i = 0; i < kSampleRate / 3 && start + i < n; ++i) {
      float t = static_cast<float>(i) / kSampleRate;
      lp += 0.08f * (noise.next() - lp);
      float env = std::min(1.0f, t * 400.0f) * std::exp(-t * 9.0f);
      out[static_cast<std::size_t>(start + i)] +=
          b.gain * env * (1.6f * lp + 0.5f * std::sin(kTwoPi * 70.0f * t));
    }
    // The crackle: short bursts of bright noise, thinning out as the sparks fall.
    for (int k = 0; k < 80; ++k) {
      float after = 0.1f + 1.9f * std::pow((noise.next() + 1.0f) * 0.5f, 1.6f);
      int at = start + static_cast<int>(after * kSampleRate);
      int len = kSampleRate / 250 + static_cast<int>((noise.next() + 1.0f) * 60.0f);
      float gain = 0.45f * b.gain * std::exp(-after * 1.2f);
      for (int j = 0; j < len && at + j < n; ++j) {
        float env = std::exp(-static_cast<float>(j) / static_cast<float>(len) * 5.0f);
        out[static_cast<std::size_t>(at + j)] += gain * env * noise.next();
      }
    }
  }
  return out;
}

std::vector<float> synthHit(std::uint32_t seed) {
  const int n = kSampleRate * 4 / 10;
  std::vector<float> out(static_cast<std::size_t>(n));
  Noise noise{seed};
  float phase = 0, grit = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kSampleRate;
    float freq = 70.0f + 160.0f * std::exp(-t * 18.0f);
    phase += kTwoPi * freq / kSampleRate;
    float attack = std::min(1.0f, t * 800.0f);
    grit += 0.35f * (noise.next() - grit);  // noise with its top cut: grit, not hiss
    out[static_cast<std::size_t>(i)] = attack * (0.75f * std::exp(-t * 9.0f) * std::sin(phase) +
                                                 0.5f * std::exp(-t * 22.0f) * grit);
  }
  return out;
}

std::vector<float> synthClick() {
  const int n = kSampleRate * 25 / 1000;
  std::vector<float> out(static_cast<std::size_t>(n));
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kSampleRate;
    phase += kTwoPi * 1800.0f / kSampleRate;
    float attack = std::min(1.0f, t * 4000.0f);
    out[static_cast<std::size_t>(i)] = 0.35f * attack * std::exp(-t * 220.0f) * std::sin(phase);
  }
  return out;
}

}  // namespace corral
