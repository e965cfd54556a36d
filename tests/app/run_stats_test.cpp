// The run's figures: a fixed histogram stands in for every frame time, so the 99th
// percentile must still land where a sort of all frames puts it.
#include "app/run_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace corral {
namespace {

TEST(RunStats, PercentileAndMeanMatchTheFramesWithinABin) {
  struct Case {
    const char* name;
    std::vector<double> ms;
  };
  std::vector<double> ramp, spikes, tiny;
  for (int i = 1; i <= 10000; ++i) ramp.push_back(0.01 * i);                  // 0.01 .. 100 ms
  for (int i = 0; i < 1000; ++i) spikes.push_back(i % 50 == 0 ? 40.0 : 2.0);  // 2 % at 40 ms
  for (int i = 0; i < 7; ++i) tiny.push_back(1.0 + i);
  const Case cases[] = {{"ramp", ramp}, {"spikes", spikes}, {"seven frames", tiny}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunStats s;
    double sum = 0;
    for (double ms : c.ms) {
      s.add({ms / 1000.0, 0, 0, 0, 0});
      sum += ms;
    }
    std::vector<double> sorted = c.ms;
    std::sort(sorted.begin(), sorted.end());
    const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    EXPECT_NEAR(s.frameMsP99(), p99, p99 * 0.01);
    const auto j = nlohmann::json::parse(s.json(1, 1));
    EXPECT_EQ(j["frames"], c.ms.size());
    EXPECT_NEAR(j["frame_ms_mean"].get<double>(), sum / static_cast<double>(c.ms.size()), 1e-9);
    EXPECT_DOUBLE_EQ(j["frame_ms_p99"].get<double>(), s.frameMsP99());
  }
}

// Steps have a 99.9th percentile of their own, and a window's whole frames (render and swap
// in them) go beside the game's frames without changing them; a run without a window writes
// no whole-frame figures at all.
TEST(RunStats, StepPercentileAndWholeFramesStandApart) {
  RunStats s;
  std::vector<double> steps;
  for (int i = 0; i < 5000; ++i) steps.push_back(i % 500 == 7 ? 3.0 : 0.05 + 0.0001 * (i % 100));
  for (double ms : steps) s.addStep(ms / 1000.0);
  for (int i = 0; i < 100; ++i) s.add({0.001, 0, 0, 0, 0});
  std::sort(steps.begin(), steps.end());
  const double p999 = steps[steps.size() * 999 / 1000];
  EXPECT_NEAR(s.stepCpuMsP999(), p999, p999 * 0.01);
  auto j = nlohmann::json::parse(s.json(1, 1));
  EXPECT_DOUBLE_EQ(j["physics_step_cpu_ms_p999"].get<double>(), s.stepCpuMsP999());
  EXPECT_FALSE(j.contains("frame_total_ms_mean"));
  EXPECT_FALSE(j.contains("scene_samples")) << "no window, no scene drawn";
  for (int i = 0; i < 200; ++i) s.addFrameTotal(i == 50 ? 0.020 : 0.006, 0.004);
  s.noteSceneSamples(4);
  s.noteSceneSamples(1);  // the frame budget took the multisampling back: the last frame's
  j = nlohmann::json::parse(s.json(1, 1));
  EXPECT_NEAR(j["frame_total_ms_mean"].get<double>(), (199 * 6.0 + 20.0) / 200, 1e-9);
  EXPECT_NEAR(j["frame_total_ms_p99"].get<double>(), 6.0, 0.06);
  EXPECT_DOUBLE_EQ(j["frame_total_ms_max"].get<double>(), 20.0);
  EXPECT_NEAR(j["frame_total_cpu_ms_mean"].get<double>(), 4.0, 1e-9);
  EXPECT_EQ(j["scene_samples"].get<int>(), 1);
  EXPECT_NEAR(j["frame_ms_mean"].get<double>(), 1.0, 1e-9);  // the game's frames as they were
}

TEST(RunStats, OutOfRangeFramesStayInTheEndBins) {
  RunStats s;
  EXPECT_EQ(s.frameMsP99(), 0.0);
  s.add({0.0, 0, 0, 0, 0});
  EXPECT_LT(s.frameMsP99(), 0.0011);
  for (int i = 0; i < 200; ++i) s.add({1e6, 0, 0, 0, 0});  // a stopped clock, far past the last bin
  EXPECT_GT(s.frameMsP99(), 1e5);
}

// Allocations count as steady only in frames marked steady; the worst step and the most
// bodies awake are the largest of any frame, not of the last.
TEST(RunStats, SteadyAllocationsAndWorstFiguresComeFromTheirFrames) {
  RunStats s;
  std::uint64_t allocations = 0;
  static std::uint64_t* counter = &allocations;
  s.allocations = [] { return *counter; };
  auto frame = [&](bool steady, std::uint64_t allocs, double stepMs, std::size_t awake) {
    RunStats::Frame f{0.001, stepMs / 1000.0, 10, 0, 0};
    f.cpuSeconds = 0.001;
    f.physicsSteps = 1;
    f.physicsCpuSeconds = stepMs / 1000.0;
    f.stepMaxSeconds = f.stepCpuMaxSeconds = stepMs / 1000.0;
    f.bodiesAwakeMax = awake;
    f.steady = steady;
    f.allocations = allocs;
    allocations += allocs;
    s.add(f);
    s.markAllocations();
  };
  frame(false, 50, 0.2, 3);  // the scene load
  frame(true, 0, 0.1, 9);
  frame(false, 7, 1.4, 2);  // a stage advance
  frame(true, 2, 0.3, 4);
  const auto j = nlohmann::json::parse(s.json(1, 1));
  EXPECT_EQ(j["steady_frames"], 2);
  EXPECT_EQ(j["allocs_steady"], 2);
  EXPECT_DOUBLE_EQ(j["physics_ms_max"].get<double>(), 1.4);
  EXPECT_DOUBLE_EQ(j["physics_cpu_ms_max"].get<double>(), 1.4);
  EXPECT_EQ(j["bodies_awake_max"], 9);
  EXPECT_NEAR(j["physics_step_ms_mean"].get<double>(), 0.5, 1e-12);
}

}  // namespace
}  // namespace corral
