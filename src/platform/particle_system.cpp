#include "platform/particle_system.h"

#include <algorithm>
#include <cmath>

namespace corral {
namespace {

// Festive colours, none of them the hostile red or the collector's blue; each shell takes one.
constexpr float kPalette[][3] = {{1.0f, 0.84f, 0.28f}, {0.42f, 0.95f, 0.5f}, {0.82f, 0.5f, 1.0f},
                                 {1.0f, 0.55f, 0.85f}, {0.75f, 0.95f, 0.3f}, {1.0f, 0.62f, 0.24f},
                                 {0.35f, 0.95f, 0.85f}};
constexpr int kPaletteSize = static_cast<int>(sizeof kPalette / sizeof kPalette[0]);

constexpr float kShellGravity = -9.8f;
constexpr float kSparkDrag = 2.6f;  // per second: a burst spreads to about speed / drag
// Every spark outlives the last burst of the show: the first shells burst by 0.37 s, the
// second ones between 1.76 and 2.32 s, and no spark dies before 2.76 s; the second wave is
// still falling when the level-complete window opens at 4.2 s.
constexpr float kSparkLifeMin = 2.5f, kSparkLifeMax = 3.0f;
constexpr float kFuseMin = 0.26f, kFuseMax = 0.32f;
constexpr float kFirstShellJitter = 0.05f;
constexpr float kSecondShellAt = 1.5f, kShellSpacing = 1.0f, kShellJitter = 0.5f;

constexpr float kEmberEvery = 0.02f, kEmberLife = 0.35f;

bool isFirework(std::string_view style) { return style == "firework" || style == "fireworks"; }

}  // namespace

ParticleSystem::ParticleSystem(std::uint64_t seed) : random_(seed) {
  live_.reserve(kCapacity);
  born_.reserve(kCapacity);
}

void ParticleSystem::emit(Vec3 position, int count, std::string_view style) {
  if (count <= 0) return;
  if (!isFirework(style)) {
    burst(position, count, 2.5f, kPalette[random_.next() % kPaletteSize], 1.2f);
    for (const Particle& p : born_) add(p);  // nothing is being walked: they join at once
    born_.clear();
    sparksMax_ = std::max(sparksMax_, sparks_);
    return;
  }
  for (int i = 0; i < count; ++i) {
    Particle s;
    s.kind = Particle::Kind::Shell;
    s.pos = position;
    // Up, leaning a little, so the shells of one emitter do not burst on the same spot.
    s.vel = {random_.range(-1.2f, 1.2f), random_.range(17.0f, 20.0f), random_.range(-0.8f, 1.2f)};
    const float* c = kPalette[random_.next() % kPaletteSize];
    s.r = c[0], s.g = c[1], s.b = c[2];
    s.life = random_.range(kFuseMin, kFuseMax);
    s.size = 0.16f;
    s.delay = i == 0 ? random_.range(0.0f, kFirstShellJitter)
                     : kSecondShellAt + kShellSpacing * static_cast<float>(i - 1) +
                           random_.range(0.0f, kShellJitter);
    add(s);
  }
}

void ParticleSystem::burst(Vec3 centre, int count, float speed, const float* colour, float life) {
  for (int i = 0; i < count; ++i) {
    // A direction uniform on the sphere, a speed a little varied: a round shell of sparks.
    float z = random_.range(-1.0f, 1.0f), a = random_.range(0.0f, 6.2831853f);
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vec3 dir{s * std::cos(a), z, s * std::sin(a)};
    float tint = random_.range(0.85f, 1.0f);
    Particle p;
    p.pos = centre;
    p.vel = dir * (speed * random_.range(0.8f, 1.0f));
    p.r = colour[0] * tint, p.g = colour[1] * tint, p.b = colour[2] * tint;
    p.life = life * random_.range(1.0f, kSparkLifeMax / kSparkLifeMin);
    p.size = random_.range(0.07f, 0.11f);
    p.phase = random_.value();
    born_.push_back(p);
  }
}

void ParticleSystem::add(const Particle& p) {
  if (p.kind == Particle::Kind::Spark) ++sparks_;
  if (live_.size() < kCapacity) {
    live_.push_back(p);
    return;
  }
  if (live_[next_].kind == Particle::Kind::Spark) --sparks_;
  live_[next_] = p;
  next_ = (next_ + 1) % kCapacity;
}

void ParticleSystem::update(float dt) {
  if (live_.empty()) return;
  for (Particle& p : live_) {
    if (p.delay > 0) {
      p.delay -= dt;
      continue;
    }
    p.age += dt;
    if (p.kind == Particle::Kind::Shell) {
      p.vel.y += kShellGravity * dt;
      p.pos += p.vel * dt;
      for (p.phase += dt; p.phase >= kEmberEvery; p.phase -= kEmberEvery) {
        Particle e;
        e.kind = Particle::Kind::Ember;
        e.pos = p.pos;
        e.vel = p.vel * 0.08f;
        e.r = p.r, e.g = p.g, e.b = p.b;
        e.life = kEmberLife;
        e.size = 0.08f;
        born_.push_back(e);
      }
      if (p.age >= p.life) {
        const float colour[3] = {p.r, p.g, p.b};
        burst(p.pos, kSparksPerShell, random_.range(6.0f, 7.5f), colour, kSparkLifeMin);
      }
      continue;
    }
    p.vel.y += kGravity * dt;
    p.vel = p.vel * std::max(0.0f, 1.0f - kSparkDrag * dt);
    p.pos += p.vel * dt;
  }
  for (const Particle& p : live_)
    if (p.age >= p.life && p.kind == Particle::Kind::Spark) --sparks_;
  std::erase_if(live_, [](const Particle& p) { return p.age >= p.life; });
  if (next_ >= live_.size()) next_ = 0;
  for (const Particle& p : born_) add(p);
  born_.clear();
  sparksMax_ = std::max(sparksMax_, sparks_);
}

void ParticleSystem::clear() {
  live_.clear();
  born_.clear();
  next_ = 0;
  sparks_ = 0;
}

float ParticleSystem::alpha(const Particle& p) {
  if (p.kind == Particle::Kind::Shell) return 1.0f;
  if (p.kind == Particle::Kind::Ember) return 0.8f * std::max(0.0f, 1.0f - p.age / p.life);
  float t = p.life > 0 ? p.age / p.life : 1.0f;
  float fade = t < 0.55f ? 1.0f : std::max(0.0f, 1.0f - (t - 0.55f) / 0.45f);
  // Sparks twinkle as they drift down.
  float twinkle = t < 0.3f ? 1.0f : 0.65f + 0.35f * std::sin(6.2831853f * (p.phase + p.age * 4.0f));
  return fade * twinkle;
}

}  // namespace corral
