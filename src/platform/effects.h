#pragma once
// Look-only effects: the particles and the swallowed bodies' last moments. They advance on the
// game clock (frame step 10), so a run without a window has them too; the game never reads
// them, and they draw from a generator of their own so they never shift the game's numbers.

#include <cstdint>

#include "platform/hit_effects.h"
#include "platform/particle_system.h"
#include "platform/swallow_effects.h"

namespace corral {

class Engine;
class GameObject;

class Effects {
 public:
  explicit Effects(std::uint64_t seed) : particles_(seed) {}

  ParticleSystem& particles() { return particles_; }
  const ParticleSystem& particles() const { return particles_; }
  const SwallowEffects& swallows() const { return swallows_; }
  const HitEffects& hits() const { return hits_; }

  /// Shows `body` going into `into`.
  void swallow(const GameObject& body, const GameObject& into) { swallows_.add(body, into); }
  /// Shows `body` breaking where it stands.
  void shatter(const GameObject& body) { hits_.add(body); }
  /// Frame step 10; a swallow's mouth follows its swallower while that lives.
  void advance(const Engine& e, float dt);
  /// Effects belong to the scene they were seen in.
  void clear();

 private:
  ParticleSystem particles_;
  SwallowEffects swallows_;
  HitEffects hits_;
};

}  // namespace corral
