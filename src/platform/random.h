#pragma once
// The engine's seedable generator: the same seed gives the same game.

#include <cstdint>
#include <random>

namespace corral {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  /// Uniform in [0, 1]: the top 24 bits, which a float holds exactly.
  float value() { return static_cast<float>(gen_() >> 40) / 16777215.0f; }
  /// Uniform in [lo, hi].
  float range(float lo, float hi) { return lo + (hi - lo) * value(); }
  std::uint64_t next() { return gen_(); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace corral
