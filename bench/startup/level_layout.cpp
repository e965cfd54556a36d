// Laying out a level, the share of a level's start that is the game's own arithmetic: each
// row of the level table from its design, as the scene builder asks for it.

#include "content/level_layout.h"

#include <benchmark/benchmark.h>

#include <cstddef>

#include "level/level_table.h"

namespace corral::content {
namespace {

void BM_LayOutLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const LevelInfo& info = levelInfo(level);
  const std::span<const std::int32_t> thresholds = info.thresholdSpan();
  std::size_t bodies = 0;
  for (auto _ : state) {
    LevelLayout l = layoutLevel(level, thresholds);
    bodies = 0;
    for (const StageLayout& s : l.stages) bodies += s.bodies.size();
    benchmark::DoNotOptimize(l);
  }
  state.counters["bodies"] = static_cast<double>(bodies);
}
BENCHMARK(BM_LayOutLevel)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Arg(15)
    ->Arg(17)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corral::content

BENCHMARK_MAIN();
