// Whole runs of the fullest levels (15 to 20): each played headless by the built-in player
// with real Bullet physics, from its scene load to its level-complete window. Reports the
// frame (mean, p99, worst) and the physics step (mean, 99.9th percentile, worst) on the game
// thread's CPU clock, the most bodies awake in one step, and beside them plain Bullet stepping
// as many bodies as the level had in its world at most, all asleep and all awake, in the same
// process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/session.h"
#include "plain_boxes.h"
#include "platform/game_clock.h"

namespace {

void BM_LevelRun(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  auto dir =
      std::filesystem::temp_directory_path() / ("corral-bench-level" + std::to_string(level));
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    corral::Options o;
    o.headless = true;
    o.autoplay = true;
    o.level = level;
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
    const auto t0 = std::chrono::steady_clock::now();
    while (!s.done()) s.frame(1.0f / 60.0f);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s.levelsCompleted < 1) state.SkipWithError("the level was not won");
    const auto j = nlohmann::json::parse(s.stats.json(s.engine->clock().time().time, wall));
    const int bodies = j["bodies_simulated_max"].get<int>();
    corral::bench::PlainBoxes plain(bodies);
    const double asleep = plain.stepMs(false, 200), awake = plain.stepMs(true, 50);
    state.counters["game_s_per_wall_s"] = s.engine->clock().time().time / wall;
    state.counters["frame_ms_mean"] = j["frame_cpu_ms_mean"].get<double>();
    state.counters["frame_ms_p99"] = j["frame_cpu_ms_p99"].get<double>();
    state.counters["frame_ms_max"] = j["frame_cpu_ms_max"].get<double>();
    state.counters["step_ms_mean"] = j["physics_step_cpu_ms_mean"].get<double>();
    state.counters["step_ms_max"] = j["physics_cpu_ms_max"].get<double>();
    state.counters["step_ms_p999"] = j["physics_step_cpu_ms_p999"].get<double>();
    state.counters["wall_frame_ms_max"] = j["frame_ms_max"].get<double>();
    state.counters["wall_step_ms_max"] = j["physics_ms_max"].get<double>();
    state.counters["bodies_max"] = bodies;
    state.counters["awake_max"] = j["bodies_awake_max"].get<double>();
    state.counters["plain_asleep_ms"] = asleep;
    state.counters["plain_awake_ms"] = awake;
  }
}
BENCHMARK(BM_LevelRun)
    ->DenseRange(15, 20)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();
