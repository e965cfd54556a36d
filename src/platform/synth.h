#pragma once
// The game's sounds, synthesized in code (no sound files): mono float samples.

#include <cstdint>
#include <vector>

namespace corral {

inline constexpr int kSampleRate = 44100;

/// A short bright pop: a falling sine chirp with a fast decay, under 0.1 s.
std::vector<float> synthPop();
/// A firework: a low thump, then a spray of crackles dying away, about 1.8 s. Seeded, so
/// every run sounds the same.
std::vector<float> synthFireworks(std::uint32_t seed = 12345);
/// A hit: a low falling thud under a burst of grit, about 0.4 s.
std::vector<float> synthHit(std::uint32_t seed = 777);
/// A button's click: a short dry tick, under 0.03 s.
std::vector<float> synthClick();

}  // namespace corral
