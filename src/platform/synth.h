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

}  // namespace corral
