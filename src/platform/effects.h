#pragma once
// Look-only effects: the particles and the swallowed bodies' last moments. They advance on the
// game clock (frame step 10), so a run without a window has them too; the game never reads
// them, and they draw from a generator of their own so they never shift the game's numbers.

#include <cstdint>
#include <string_view>

#include "platform/hit_effects.h"
#include "platform/particle_system.h"
#include "platform/swallow_effects.h"

namespace corral {

class Engine;
class GameObject;

class Effects {
 public:
  Effects(Engine& e, std::uint64_t seed, ParticleOut* output)
      : engine_(e), particles_(seed), output_(output ? output : &particles_) {}
  Effects(const Effects&) = delete;
  Effects& operator=(const Effects&) = delete;

  /// The engine's own particles.
  ParticleSystem& particles() { return particles_; }
  const ParticleSystem& particles() const { return particles_; }
  /// Where emitters send particles: the engine's own unless the services give another output.
  ParticleOut& output() { return *output_; }
  const SwallowEffects& swallows() const { return swallows_; }
  const HitEffects& hits() const { return hits_; }

  /// Removes `body` as SceneRegistry::destroy does and shows it going into `into`.
  void swallow(GameObject& body, const GameObject& into);
  /// Removes `body` as SceneRegistry::destroy does, shows it breaking where it stood, and the
  /// hit is heard (a look-only sound: see playSound).
  void shatter(GameObject& body);
  /// A sound of the platform's own looks (a hit, a button's click), not one of the game's:
  /// heard only while "SOUND" reads exactly 1, as the collection sound is, and never traced.
  void playSound(std::string_view clip);

 private:
  friend class Engine;

  /// Frame step 10; a swallow's mouth follows its swallower while that lives.
  void advance(float dt);
  /// Effects belong to the scene they were seen in.
  void clear();

  Engine& engine_;
  ParticleSystem particles_;
  ParticleOut* output_;
  SwallowEffects swallows_;
  HitEffects hits_;
};

}  // namespace corral
