#pragma once
// Particles the emitters ask for (ParticleOut): bursts thrown out, pulled down by gravity,
// fading out. A fixed pool: a full pool drops the oldest, so a frame never allocates.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/random.h"
#include "platform/services.h"

namespace corral::gl {

struct Particle {
  Vec3 pos, vel;
  float r, g, b;
  float age, life, size;
  float delay;  // seconds before it appears (the later bursts of a firework)
};

class ParticleSystem final : public ParticleOut {
 public:
  static constexpr std::size_t kCapacity = 8192;
  static constexpr float kGravity = -5.0f;

  explicit ParticleSystem(std::uint64_t seed = 7);
  /// "firework": several coloured bursts above the position, a little apart in time;
  /// any other style: one burst at the position.
  void emit(Vec3 position, int count, std::string_view style) override;
  void update(float dt);
  const std::vector<Particle>& live() const { return live_; }
  /// Whether a particle is visible yet (not waiting for its burst).
  static bool shown(const Particle& p) { return p.delay <= 0; }
  /// Opacity: full at first, fading out over the second half of its life.
  static float alpha(const Particle& p);

 private:
  void burst(Vec3 centre, int count, float delay, float speed);
  void add(const Particle& p);
  Random random_;
  std::vector<Particle> live_;
  std::size_t next_ = 0;  // slot the next particle replaces once full
};

}  // namespace corral::gl
