/*
 * Simulates sparks on the CPU: emit splits a request into bursts, burst hands each spark to add,
 * and update ages, moves and removes them. The pool never outgrows the capacity reserved at
 * construction, so adding does not reallocate. Sparks still waiting for their burst take up slots
 * too.
 */
#include "platform/gl/particles.h"

#include <algorithm>
#include <cmath>

namespace corral::gl {
namespace {
// Bright festive colours; each burst takes one.
constexpr float kPalette[][3] = {{1.0f, 0.35f, 0.35f}, {1.0f, 0.82f, 0.25f}, {0.35f, 0.9f, 0.45f},
                                 {0.35f, 0.7f, 1.0f},  {0.85f, 0.45f, 1.0f}, {1.0f, 0.55f, 0.9f}};
constexpr int kPaletteSize = static_cast<int>(sizeof kPalette / sizeof kPalette[0]);
}  // namespace

ParticleSystem::ParticleSystem(std::uint64_t seed) : random_(seed) { live_.reserve(kCapacity); }

void ParticleSystem::emit(Vec3 position, int count, std::string_view style) {
  if (count <= 0) return;
  if (style == "firework" || style == "fireworks") {
    int bursts = std::clamp(count / 40, 1, 6);
    for (int i = 0; i < bursts; ++i) {
      Vec3 c = position + Vec3{random_.range(-2.5f, 2.5f), random_.range(2.5f, 5.0f), random_.range(-1.0f, 2.5f)};
      // The first bursts take the remainder, so the sizes add up to count: 130 gives 3 bursts of
      // 44, 43 and 43.
      int n = count / bursts + (i < count % bursts ? 1 : 0);
      burst(c, n, 0.35f * static_cast<float>(i), random_.range(3.0f, 4.5f));
    }
  } else {
    burst(position, count, 0, 2.5f);
  }
}

void ParticleSystem::burst(Vec3 centre, int count, float delay, float speed) {
  const float* col = kPalette[random_.next() % kPaletteSize];
  for (int i = 0; i < count; ++i) {
    // A direction uniform on the sphere, a speed a little varied: a round shell of sparks.
    float z = random_.range(-1.0f, 1.0f), a = random_.range(0.0f, 6.2831853f);
    // The circle's radius at height z, which makes dir a unit vector.
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vec3 dir{s * std::cos(a), z, s * std::sin(a)};
    float v = speed * random_.range(0.75f, 1.0f);
    float tint = random_.range(0.85f, 1.0f);
    add({centre, dir * v, col[0] * tint, col[1] * tint, col[2] * tint, 0.0f,
         random_.range(1.1f, 1.7f), random_.range(0.07f, 0.12f), delay});
  }
}

void ParticleSystem::add(const Particle& p) {
  if (live_.size() < kCapacity) {
    live_.push_back(p);
    return;
  }
  live_[next_] = p;
  next_ = (next_ + 1) % kCapacity;
}

void ParticleSystem::update(float dt) {
  for (Particle& p : live_) {
    // Age stands still during the wait, so a late burst keeps its full life.
    if (p.delay > 0) {
      p.delay -= dt;
      continue;
    }
    p.age += dt;
    p.vel.y += kGravity * dt;
    // The floor at zero keeps a step longer than about 0.83 s from reversing the velocity.
    p.vel = p.vel * std::max(0.0f, 1.0f - 1.2f * dt);  // air drag: sparks slow and drop
    p.pos += p.vel * dt;
  }
  std::erase_if(live_, [](const Particle& p) { return p.age >= p.life; });
  if (next_ >= live_.size()) next_ = 0;
}

float ParticleSystem::alpha(const Particle& p) {
  // A life of zero counts as spent, avoiding the division; at t = 0.75 the opacity is 0.5.
  float t = p.life > 0 ? p.age / p.life : 1.0f;
  return t < 0.5f ? 1.0f : std::max(0.0f, 1.0f - (t - 0.5f) * 2.0f);
}

}  // namespace corral::gl
