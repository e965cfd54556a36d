// The whole run of the heaviest level: level 17 played headless by the built-in player with
// real Bullet physics, from its scene load to its level-complete window. Reports how much
// faster than real time it runs, the frame time (mean, 99th percentile) and the share of the
// frame spent in the physics step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "../alloc_counter.h"
#include "app/session.h"

namespace {

void BM_Level17WholeRun(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "corral-bench-level17";
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    corral::Options o;
    o.headless = true;
    o.autoplay = true;
    o.level = 17;
    o.levels = 1;
    o.seconds = 900;
    o.dataDir = dir.string();
    corral::Session s(o);
    corral::RecordingLog quiet;
    s.logSink = &quiet;
    if (!s.start()) {
      state.SkipWithError("session did not start");
      return;
    }
    std::vector<double> frameMs;
    double frameSum = 0, physicsSum = 0, wall = 0;
    std::uint64_t allocs0 = corral::bench::allocations();
    auto* timed = static_cast<corral::TimedPhysics*>(s.physics.get());
    auto loop0 = std::chrono::steady_clock::now();
    while (!s.done()) {
      if (s.autoplay) s.autoplay->beforeFrame(*s.engine);
      timed->take();
      auto t0 = std::chrono::steady_clock::now();
      s.engine->frame(1.0f / 60.0f);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      ++s.frames;
      if (s.levelsCompleted >= 1) s.engine->requestQuit();
      frameMs.push_back(ms);
      frameSum += ms;
      physicsSum += timed->take().wallSeconds * 1000.0;
    }
    std::uint64_t allocs = corral::bench::allocations() - allocs0;
    // Wall time of the whole loop: the built-in player's planning counts, as a finger's would.
    wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loop0).count();
    if (s.levelsCompleted < 1) state.SkipWithError("level 17 was not won");
    std::sort(frameMs.begin(), frameMs.end());
    const double n = static_cast<double>(frameMs.size());
    const double game = s.engine->time().time;
    state.counters["game_s_per_wall_s"] = game / (wall / 1000.0);
    state.counters["game_s"] = game;
    state.counters["frame_ms_mean"] = frameSum / n;
    state.counters["frame_ms_p99"] = frameMs[static_cast<std::size_t>(n * 0.99)];
    state.counters["physics_ms_mean"] = physicsSum / n;
    state.counters["physics_share"] = physicsSum / frameSum;
    state.counters["frame_over_physics"] = frameSum / physicsSum;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
  }
}
BENCHMARK(BM_Level17WholeRun)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)
    ->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();
