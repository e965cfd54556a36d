// A steady frame of a scene of 6,000 objects with a few components each, pending delayed
// calls, repeating calls and running routines: ns per frame and heap allocations per frame.

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/behaviour.h"
#include "platform/engine.h"

namespace corral {
namespace {

class Spinner : public Behaviour<Spinner> {
 public:
  static std::string className() { return "Spinner"; }
  static void describe(ClassBuilder<Spinner>& b) {
    b.op("Tick", &Spinner::Tick);
    b.routine("Bob", &Spinner::Bob);
  }
  void fixedUpdate() override { phase += 0.01f; }
  void update() override { gameObject().setPosition(gameObject().position() + Vec3{0, 0, 0.0001f}); }
  void Tick() { ++ticks; }
  Routine Bob() {
    for (;;) {
      gameObject().translate({0, 0.0001f, 0});
      co_await nextFrame();
    }
  }
  float phase = 0;
  int ticks = 0;
};

class Marker : public Behaviour<Marker> {
 public:
  static std::string className() { return "Marker"; }
};

void BM_SteadyFrame(benchmark::State& state) {
  Engine engine;
  engine.setScenes({{"Bench", [](Engine& e) {
    for (int i = 0; i < 6000; ++i) {
      GameObject& o = e.createObject("Body" + std::to_string(i));
      o.setTag("Finish");
      o.setPosition({static_cast<float>(i % 60), 0, static_cast<float>(i / 60)});
      auto& c = o.addComponent<Collider>();
      c.shape = Shape::Sphere;
      c.bodyType = BodyType::Dynamic;
      o.addComponent<Marker>();
      if (i % 30 == 0) o.addComponent<Spinner>();
    }
  }}});
  engine.loadSceneNow(0);
  engine.frame(1.0f / 60);
  // Routines, a long repeating call and far-off delayed calls on every spinner.
  for (GameObject* o : engine.objects()) {
    if (auto* s = o->getComponent<Spinner>()) {
      engine.startRoutine(ComponentRef(s), "Bob");
      engine.invokeRepeating(ComponentRef(s), "Tick", 0.0f, 0.05f);
      engine.invoke(ComponentRef(s), "Tick", 1e6f);
    }
  }
  for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60);  // reach steady capacity

  std::uint64_t before = bench::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    engine.frame(1.0f / 60);
    ++frames;
  }
  std::uint64_t allocs = bench::allocations() - before;
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["routines"] = static_cast<double>(engine.runningRoutines());
  state.counters["objects"] = static_cast<double>(engine.objects().size());
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corral

BENCHMARK_MAIN();
