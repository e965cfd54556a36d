// Rendering alone, at 720 x 1280, glFinish included (swap excluded), every effect on and the
// scene multisampled as the game draws it while its frames keep up (the frame budget held):
//   BM_PlainInstanced/N  the yardstick: what any level must fill, one opaque ground plate
//                        under N lit cubes in one instanced call, the clear colour as sky
//   BM_Level/17          level 17 at its start, the fullest field of the game
//   BM_Fireworks/0|1     level 1 at its win, without (0) and with (1) the fireworks at their
//                        fullest (every shell burst: the most sparks the game shows at once)
//   BM_LevelUi/17        level 17 with its user interface and without, frames in turn: ui_ms
//                        is the UI pass's share, ui_px its fill (pixels of UI quads per frame)
//   BM_LevelVsPlain/17   level 17 and the yardstick at level 17's drawn count, steady frames
//                        (start-up left out) taken in turn in one run (so both see the same
//                        machine load): vs_plain is the ratio of their mean frame times
// Each prints mean and p99 frame time, draw calls, bodies drawn and heap allocations per
// steady frame. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x1400x24" build/bench/render/bench_render
// Set CORRAL_GLES=1 for an OpenGL ES 3.0 context.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "content/game_scenes.h"
#include "platform/audio_source.h"
#include "platform/calls.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/environment.h"
#include "platform/game_object.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_renderer.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_registry.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui.h"

namespace corral {
namespace {

struct Rig {
  std::unique_ptr<sdl::SdlWindow> window;
  std::unique_ptr<gl::GlRenderer> renderer;
  static Rig& get() {
    static Rig rig = [] {
      Rig r;
      sdl::WindowConfig c;
      const char* env = std::getenv("CORRAL_GLES");
      c.gles = env && env[0] == '1';
      c.fitToScreen = false;
      std::string error;
      r.window = sdl::SdlWindow::open(c, error);
      if (r.window) {
        r.renderer =
            std::make_unique<gl::GlRenderer>(c.gles ? gl::GlFlavor::Es30 : gl::GlFlavor::Core33);
        Vec2 d = r.window->drawableSize();
        r.renderer->setViewport(static_cast<int>(d.x), static_cast<int>(d.y));
        r.renderer->holdLooks();
      }
      return r;
    }();
    return rig;
  }
};

// The shared renderer, or null (and the benchmark skipped) without a display.
gl::GlRenderer* rendererOrSkip(benchmark::State& state) {
  Rig& rig = Rig::get();
  if (!rig.renderer) state.SkipWithError("no display");
  return rig.renderer.get();
}

// One frame rendered and finished, in milliseconds.
double timedFrame(gl::GlRenderer& r, Engine& e) {
  auto t0 = std::chrono::steady_clock::now();
  r.render(e);
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void measure(benchmark::State& state, Engine& engine, gl::GlRenderer& renderer) {
  for (int i = 0; i < 30; ++i) renderer.render(engine);  // buffers grown, caches warm
  glFinish();
  std::vector<double> ms;
  ms.reserve(100000);
  std::uint64_t allocs0 = bench::allocations();
  for (auto _ : state) ms.push_back(timedFrame(renderer, engine));
  std::uint64_t allocs = bench::allocations() - allocs0 - 0;
  double mean = 0;
  for (double v : ms) mean += v;
  mean /= static_cast<double>(std::max<std::size_t>(ms.size(), 1));
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  state.counters["mean_ms"] = mean;
  state.counters["p99_ms"] =
      sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["bodies_drawn"] = renderer.stats().bodiesDrawn;
  state.counters["bodies_culled"] = renderer.stats().bodiesCulled;
  state.counters["scene_samples"] = renderer.stats().sceneSamples;
  // The copy for sorting is the only allocation of the loop's bookkeeping: not the renderer's.
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocs) / static_cast<double>(std::max<std::size_t>(ms.size(), 1));
}

// The yardstick: n lit cubes in rows on one opaque ground plate, seen as a level's camera
// sees its field, over a sky of the clear colour and without contact shadows.
void plainScene(Engine& engine, int n) {
  engine.scenes().spawn([n](Engine& e) {
    GameObject& cam = e.scenes().createObject("Camera");
    cam.setPosition({0, 14, -16});
    cam.setRotation(Quat::euler(45, 0, 0));
    cam.addComponent<Camera>();
    SceneLook& look = e.scenes().createObject("Environment").addComponent<Environment>().look;
    look.skyTop = look.skyHorizon;
    look.contactShadows = false;
    GameObject& ground = e.scenes().createObject("Ground");
    ground.setPosition({0, -0.5f, 28});
    auto& plate = ground.addComponent<MeshRenderer>();
    plate.setSize({16, 1, 80});
    plate.color = {0.55f, 0.5f, 0.45f, 1};
    const int cols = 50;
    for (int i = 0; i < n; ++i) {
      GameObject& o = e.scenes().createObject("Body");
      o.setPosition({-7.5f + 0.3f * static_cast<float>(i % cols), 0.15f,
                     -6.0f + 0.3f * static_cast<float>(i / cols)});
      auto& m = o.addComponent<MeshRenderer>();
      m.setSize({0.25f, 0.25f, 0.25f});
      m.color = {0.3f, 0.85f, 0.4f, 1};
    }
  });
}

void BM_PlainInstanced(benchmark::State& state) {
  gl::GlRenderer* renderer = rendererOrSkip(state);
  if (!renderer) return;
  Engine engine;
  plainScene(engine, static_cast<int>(state.range(0)));
  measure(state, engine, *renderer);
}
BENCHMARK(BM_PlainInstanced)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(5500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void levelScene(Engine& engine, int level) {
  engine.scenes().setScenes(content::gameScenes());
  engine.loadSceneNow(level);
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);  // the scene started and settled
}

void BM_Level(benchmark::State& state) {
  gl::GlRenderer* renderer = rendererOrSkip(state);
  if (!renderer) return;
  Engine engine;
  levelScene(engine, static_cast<int>(state.range(0)));
  int bodies = 0;
  for (GameObject* o : engine.scenes().objects())
    if (o->getComponent<MeshRenderer>()) ++bodies;
  state.counters["bodies_in_scene"] = bodies;
  measure(state, engine, *renderer);
}
BENCHMARK(BM_Level)->Arg(17)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Fireworks(benchmark::State& state) {
  gl::GlRenderer* renderer = rendererOrSkip(state);
  if (!renderer) return;
  Engine engine;
  levelScene(engine, 1);
  if (state.range(0) == 1) {
    GameObject* col = engine.scenes().find("Collector");
    engine.calls().call(col ? col->getComponent("Destroyer") : nullptr, "FireWorks");
    for (int i = 0; i < 150; ++i) engine.frame(1.0f / 60);  // 2.5 s: every shell has burst
  }
  state.counters["sparks"] = engine.effects().particles().sparksAlive();
  measure(state, engine, *renderer);
}
BENCHMARK(BM_Fireworks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LevelUi(benchmark::State& state) {
  gl::GlRenderer* renderer = rendererOrSkip(state);
  if (!renderer) return;
  gl::GlRenderer& r = *renderer;
  Engine level;
  levelScene(level, static_cast<int>(state.range(0)));
  std::vector<Image*> images;
  for (GameObject* o : level.scenes().objects())
    if (auto* img = o->getComponent<Image>(); img && img->enabled()) images.push_back(img);
  auto timed = [&](bool ui) {
    for (Image* img : images) img->setEnabled(ui);
    return timedFrame(r, level);
  };
  for (int i = 0; i < 5; ++i) timed(true), timed(false);
  double withMs = 0, withoutMs = 0;
  long long frames = 0, pixels = 0;
  for (auto _ : state) {
    withMs += timed(true);
    pixels = r.stats().uiPixels;
    withoutMs += timed(false);
    ++frames;
  }
  const double n = static_cast<double>(std::max<long long>(frames, 1));
  state.counters["level_ms"] = withMs / n;
  state.counters["ui_ms"] = (withMs - withoutMs) / n;
  state.counters["ui_px"] = static_cast<double>(pixels);
  state.counters["ui_ns_per_px"] =
      pixels > 0 ? (withMs - withoutMs) / n * 1e6 / static_cast<double>(pixels) : 0;
}
BENCHMARK(BM_LevelUi)->Arg(17)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_LevelVsPlain(benchmark::State& state) {
  gl::GlRenderer* renderer = rendererOrSkip(state);
  if (!renderer) return;
  gl::GlRenderer& r = *renderer;
  Engine level;
  levelScene(level, static_cast<int>(state.range(0)));
  r.render(level);
  const int drawn = r.stats().bodiesDrawn;
  Engine plain;
  plainScene(plain, drawn - 1);   // and its ground plate
  for (int i = 0; i < 30; ++i) {  // buffers grown, pictures painted, caches warm
    r.render(level);
    r.render(plain);
  }
  glFinish();
  auto timed = [&r](Engine& e) { return timedFrame(r, e); };
  double levelMs = 0, plainMs = 0;
  long long frames = 0;
  for (auto _ : state) {
    levelMs += timed(level);
    plainMs += timed(plain);
    ++frames;
  }
  const double n = static_cast<double>(std::max<long long>(frames, 1));
  state.counters["level_ms"] = levelMs / n;
  state.counters["plain_ms"] = plainMs / n;
  state.counters["vs_plain"] = plainMs > 0 ? levelMs / plainMs : 0;
  state.counters["bodies_drawn"] = drawn;
}
BENCHMARK(BM_LevelVsPlain)->Arg(17)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace corral

BENCHMARK_MAIN();
