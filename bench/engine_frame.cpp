// A steady frame of a scene of 6,000 objects with a few components each, pending delayed
// calls, repeating calls, running routines, routines started by name every frame, trigger
// reports every fixed step and closed windows whose components wait to start: ns per frame
// and heap allocations per frame. A second run removes one object per frame on top.

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/behaviour.h"
#include "platform/calls.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"

namespace corral {
namespace {

class Spinner : public Behaviour<Spinner> {
 public:
  static std::string className() { return "Spinner"; }
  static void describe(ClassBuilder<Spinner>& b) {
    b.op("Tick", &Spinner::Tick);
    b.op("Tock", &Spinner::Tock);
    b.routine("Bob", &Spinner::Bob);
    b.routine("Blink", &Spinner::Blink);
  }
  void fixedUpdate() override { phase += 0.01f; }
  void update() override {
    gameObject().setPosition(gameObject().position() + Vec3{0, 0, 0.0001f});
  }
  void onTriggerStay(Collider&) override { ++stays; }
  // A repeating call that makes a one-shot call each time, as a game's timers do.
  void Tick() {
    ++ticks;
    engine().calls().invoke(this, "Tock", 0.1f);
  }
  void Tock() { ++tocks; }
  // Starts a short routine by name on every step, as a ground move starts camera moves.
  Routine Bob() {
    for (;;) {
      gameObject().translate({0, 0.0001f, 0});
      engine().calls().startRoutine(this, "Blink");
      co_await nextFrame();
    }
  }
  Routine Blink() {
    phase += 1;
    co_await nextFrame();
    phase -= 1;
  }
  float phase = 0;
  int ticks = 0, tocks = 0, stays = 0;
};

class Marker : public Behaviour<Marker> {
 public:
  static std::string className() { return "Marker"; }
};

/// No simulation; every step reports each trigger's bodies as staying inside.
class StayingPhysics final : public NullPhysics {
 public:
  void triggerReports(std::vector<TriggerReport>& out) override {
    out.insert(out.end(), stays.begin(), stays.end());
  }

  std::vector<TriggerReport> stays;
};

constexpr int kObjects = 6000;

void buildScene(Engine& e, int spare) {
  for (int i = 0; i < kObjects + spare; ++i) {
    GameObject& o = e.scenes().createObject("Body" + std::to_string(i));
    o.setTag(i < kObjects ? "Finish" : "Spare");
    o.setPosition({static_cast<float>(i % 60), 0, static_cast<float>(i / 60)});
    auto& c = o.addComponent<Collider>();
    c.shape = Shape::Sphere;
    c.bodyType = BodyType::Dynamic;
    o.addComponent<Marker>();
    if (i < kObjects && i % 30 == 0) o.addComponent<Spinner>();
  }
  // Closed windows: their components wait, unstarted, until a window opens.
  for (int i = 0; i < 12; ++i) {
    GameObject& w = e.scenes().createObject("Window" + std::to_string(i));
    w.addComponent<Marker>();
    w.addComponent<Image>();
    w.setActive(false);
  }
}

struct BenchScene {
  StayingPhysics physics;
  Engine engine;
  explicit BenchScene(int spare) : engine(services()) {
    engine.scenes().setScenes({{"Bench", [spare](Engine& e) { buildScene(e, spare); }}});
    engine.loadSceneNow(0);
    engine.frame(1.0f / 60);
    int n = 0;
    const std::vector<GameObject*>& objects = engine.scenes().objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
      GameObject* o = objects[i];
      auto* s = o->getComponent<Spinner>();
      if (!s) continue;
      engine.calls().startRoutine(ComponentRef(s), "Bob");
      engine.calls().invokeRepeating(ComponentRef(s), "Tick", 0.0f, 0.05f);
      engine.calls().invoke(ComponentRef(s), "Tick", 1e6f);  // far off: stays pending
      // Ten of the spinners are triggers with twenty bodies inside each.
      if (n++ < 10) {
        auto* trigger = o->getComponent<Collider>();
        trigger->isTrigger = true;
        for (std::size_t k = 1; k <= 20; ++k) {
          Collider* body = objects[i + k]->getComponent<Collider>();
          physics.stays.push_back({TriggerPhase::Stay, trigger->handle(), body->handle()});
        }
      }
    }
    for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60);  // reach steady capacity
  }
  Services services() {
    Services s;
    s.physics = &physics;
    return s;
  }
};

void report(benchmark::State& state, Engine& engine, std::uint64_t allocs, std::int64_t frames) {
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["routines"] = static_cast<double>(engine.calls().runningRoutines());
  state.counters["pending_calls"] = static_cast<double>(engine.calls().pendingCalls());
  state.counters["objects"] = static_cast<double>(engine.scenes().objects().size());
}

void BM_SteadyFrame(benchmark::State& state) {
  BenchScene scene(0);
  Engine& engine = scene.engine;
  std::uint64_t before = bench::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    engine.frame(1.0f / 60);
    ++frames;
  }
  report(state, engine, bench::allocations() - before, frames);
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

// The same frame while the collector swallows one body per frame.
void BM_FrameRemovingOneObject(benchmark::State& state) {
  constexpr int kSpare = 3000;
  BenchScene scene(kSpare);
  Engine& engine = scene.engine;
  std::vector<GameObject*> spare;
  for (GameObject* o : engine.scenes().objects())
    if (o->compareTag("Spare")) spare.push_back(o);
  std::uint64_t before = bench::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    engine.scenes().destroy(*spare.back());
    spare.pop_back();
    engine.frame(1.0f / 60);
    ++frames;
  }
  report(state, engine, bench::allocations() - before, frames);
}
BENCHMARK(BM_FrameRemovingOneObject)->Unit(benchmark::kMicrosecond)->Iterations(2500);

}  // namespace
}  // namespace corral

BENCHMARK_MAIN();
