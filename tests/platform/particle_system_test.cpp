// The particles the engine simulates for the renderer: sparks, and the firework shells that
// rise and burst into them.
#include "platform/particle_system.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/audio_source.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/scene_registry.h"

namespace corral {
namespace {

constexpr int kShower = ParticleSystem::kSparksPerShell;

// A win's show: four emitters, two shells each.
void fireworks(ParticleSystem& ps) {
  for (Vec3 at : {Vec3{-2, 0.5f, 0}, Vec3{2, 0.5f, 0}, Vec3{-1, 0.5f, 5}, Vec3{1, 0.5f, 8}})
    ps.emit(at, 2, "firework");
}

void run(ParticleSystem& ps, float seconds, float dt) {
  for (float t = 0; t < seconds - dt * 0.5f; t += dt) ps.update(dt);
}

TEST(Particles, SparksFallFadeAndStayWithinThePool) {
  ParticleSystem ps(1);
  ps.emit({0, 1, 0}, 100, "spark");
  ASSERT_EQ(ps.live().size(), 100u);
  EXPECT_EQ(ps.sparksAlive(), 100);
  float y0 = 0;
  for (const Particle& p : ps.live()) y0 += p.pos.y;
  run(ps, 0.5f, 1.0f / 60);
  float y1 = 0;
  for (const Particle& p : ps.live()) y1 += p.pos.y;
  EXPECT_LT(y1, y0);  // gravity wins over a burst thrown out evenly
  run(ps, 2.0f, 1.0f / 60);
  EXPECT_TRUE(ps.live().empty());
  EXPECT_EQ(ps.sparksAlive(), 0);

  ps.emit({0, 0, 0}, static_cast<int>(ParticleSystem::kCapacity) * 2, "spark");
  EXPECT_EQ(ps.live().size(), ParticleSystem::kCapacity);
  EXPECT_EQ(ps.sparksAlive(), static_cast<int>(ParticleSystem::kCapacity));
  EXPECT_EQ(ps.sparksMax(), static_cast<int>(ParticleSystem::kCapacity));
}

TEST(Particles, EachFireworkParticleIsAShellThatRisesAndBursts) {
  ParticleSystem ps(3);
  fireworks(ps);
  EXPECT_EQ(ps.live().size(), 8u);  // shells only, no spark yet
  EXPECT_EQ(ps.sparksAlive(), 0);

  // 0.2 s in: the first shells are on their way up, embers marking their trails.
  run(ps, 0.2f, 1.0f / 60);
  int rising = 0, embers = 0;
  for (const Particle& p : ps.live()) {
    if (p.kind == Particle::Kind::Shell && ParticleSystem::shown(p) && p.pos.y > 2.5f) ++rising;
    if (p.kind == Particle::Kind::Ember) ++embers;
  }
  EXPECT_EQ(rising, 4);
  EXPECT_GT(embers, 4);
  EXPECT_EQ(ps.sparksAlive(), 0);

  // 0.5 s in: every emitter's first shell has burst high above it, the second waits.
  run(ps, 0.3f, 1.0f / 60);
  EXPECT_EQ(ps.sparksAlive(), 4 * kShower);
  float lowest = 1e9f;
  int waiting = 0;
  for (const Particle& p : ps.live()) {
    if (p.kind == Particle::Kind::Spark) lowest = std::min(lowest, p.pos.y);
    if (!ParticleSystem::shown(p)) ++waiting;
  }
  EXPECT_GT(lowest, 2.5f);
  EXPECT_EQ(waiting, 4);

  // Every shell has burst by 2.5 s and no spark has died yet: the whole show at once.
  run(ps, 2.0f, 1.0f / 60);
  EXPECT_EQ(ps.sparksAlive(), 8 * kShower);
  // Still lit when the level-complete window opens at 4.2 s; gone a little later.
  run(ps, 1.7f, 1.0f / 60);
  EXPECT_GT(ps.sparksAlive(), 0);
  run(ps, 2.0f, 1.0f / 60);
  EXPECT_TRUE(ps.live().empty());
  EXPECT_EQ(ps.sparksMax(), 8 * kShower);
}

// --stats reports sparksMax: the window's real frame times and a fixed headless clock agree.
TEST(Particles, MostSparksAliveDoesNotDependOnTheFrameTime) {
  for (float dt : {1.0f / 60, 1.0f / 23, 1.0f / 144, 0.1f}) {
    ParticleSystem ps(3);
    fireworks(ps);
    run(ps, 6.0f, dt);
    EXPECT_EQ(ps.sparksMax(), 8 * kShower) << dt;
  }
}

// The engine steps its particles on the game clock and drops them with the scene.
TEST(Particles, TheEngineStepsThemEachFrameAndAtSceneLoadForgetsThem) {
  Engine e;
  e.scenes().setScenes(
      {{"a",
        [](Engine& en) { en.scenes().createObject("particles").addComponent<ParticleEmitter>(); }},
       {"b", [](Engine&) {}}});
  ASSERT_TRUE(e.loadSceneNow(0));
  e.frame(1.0f / 60);
  e.scenes().find("particles")->getComponent<ParticleEmitter>()->emit(2);
  for (int i = 0; i < 30; ++i) e.frame(1.0f / 60);
  EXPECT_EQ(e.effects().particles().sparksAlive(), kShower);
  e.scenes().load(1);
  e.frame(1.0f / 60);
  EXPECT_TRUE(e.effects().particles().live().empty());
  EXPECT_EQ(e.effects().particles().sparksMax(), kShower);
}

}  // namespace
}  // namespace corral
