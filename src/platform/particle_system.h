#pragma once
// The particles the emitters ask for, simulated on the game clock by the engine (so a run
// without a window has the same sparks) and only drawn by a renderer.
//
// A "firework" particle is a shell: it waits for its launch, rises from the emitter, slows
// and bursts into kSparksPerShell sparks that spread, drift down and twinkle out; embers
// that fade at once mark its way up. The two
// shells an emitter gets at a win go up one after another, so the show lasts until the
// level-complete window; any other style throws one burst of sparks at once.
//
// Sparks live longer than the spread of the bursts, so every spark of one firework show is
// alive at once: sparksMax() is the same however the game time is cut into frames.
// A fixed pool: when full, the oldest slot is reused, so a frame never allocates.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/random.h"
#include "platform/services.h"

namespace corral {

struct Particle {
  enum class Kind : std::uint8_t { Shell, Spark, Ember };  // an ember: a rising shell's trail
  Kind kind = Kind::Spark;
  Vec3 pos{}, vel{};
  float r = 1, g = 1, b = 1;
  float age = 0;   // seconds since it appeared (a shell: since launch)
  float life = 1;  // a spark fades out by then; a shell bursts then
  float size = 0.1f;
  float delay = 0;  // seconds before it appears (a shell waiting for its launch)
  float phase = 0;  // a spark's twinkle phase, 0..1; a shell's time since its last ember
};

class ParticleSystem final : public ParticleOut {
 public:
  static constexpr std::size_t kCapacity = 8192;
  static constexpr int kSparksPerShell = 160;
  static constexpr float kGravity = -2.6f;

  explicit ParticleSystem(std::uint64_t seed = 7);

  void emit(Vec3 position, int count, std::string_view style) override;
  /// Advances every particle by dt seconds of game time; bursts the shells that are due.
  void update(float dt);
  /// Forgets every particle (a scene load); the record of sparksMax stays.
  void clear();

  const std::vector<Particle>& live() const { return live_; }
  /// Sparks alive now (shells not counted).
  int sparksAlive() const { return sparks_; }
  /// The most sparks alive at once since the system was made.
  int sparksMax() const { return sparksMax_; }

  /// Whether a particle is visible yet (not waiting for its launch).
  static bool shown(const Particle& p) { return p.delay <= 0; }
  /// Opacity: full, then twinkling and fading out over the last part of a spark's life.
  static float alpha(const Particle& p);

 private:
  void burst(Vec3 centre, int count, float speed, const float* colour, float life);
  void add(const Particle& p);
  Random random_;
  std::vector<Particle> live_;
  std::vector<Particle> born_;  // sparks of the bursts of this update, added after the walk
  std::size_t next_ = 0;        // slot the next particle replaces once full
  int sparks_ = 0;
  int sparksMax_ = 0;
};

}  // namespace corral
