/*
 * Gathers frame and step timings as sums, maxima and logarithmic histograms, then writes them out
 * as JSON. Times arrive in seconds and are held in milliseconds. Game frames and a window's whole
 * frames are kept apart with counts of their own, because they are reported by separate calls.
 * Percentiles are read from the bins and are therefore approximate, while means and maxima come
 * from the values themselves. Allocations are counted against a baseline that has to be marked
 * before json can report them.
 */
#include "app/run_stats.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace corral {
namespace {

std::size_t binOf(double ms) {
  // Written as a negation so that NaN lands in the first bin too, along with zero and negative
  // times, which have no usable logarithm.
  if (!(ms > RunStats::kFirstBinMs)) return 0;
  // Solves kFirstBinMs * kBinRatio^i = ms for i. For 1 ms that is ln(1000) / ln(1.01), about
  // 694.2, so bin 694.
  double i = std::log(ms / RunStats::kFirstBinMs) / std::log(RunStats::kBinRatio);
  return std::min(static_cast<std::size_t>(i), RunStats::kBins - 1);
}

}  // namespace

void RunStats::Histogram::add(double ms) {
  ++bins[binOf(ms)];
  ++count;
}

// `n` should be the number of values added to this histogram, since the rank is taken from it and
// not from `count`.
double RunStats::Histogram::quantile(std::size_t n, std::size_t perMille) const {
  if (n == 0) return 0.0;
  // The value of that rank in sorted order, as a sort of all values gives.
  const std::size_t rank = std::min(n - 1, n * perMille / 1000);
  std::size_t seen = 0;
  for (std::size_t i = 0; i < kBins; ++i) {
    seen += bins[i];
    // The exponent's half step gives the geometric middle of the bin: a time of 1 ms in bin 694
    // reads back as about 1.003 ms.
    if (seen > rank) return kFirstBinMs * std::pow(kBinRatio, static_cast<double>(i) + 0.5);
  }
  return 0.0;
}

void RunStats::add(const Frame& f) {
  const double ms = f.wallSeconds * 1000.0, cpuMs = f.cpuSeconds * 1000.0;
  wall_.add(ms);
  cpu_.add(cpuMs);
  ++frames_;
  frameMsSum_ += ms;
  frameCpuMsSum_ += cpuMs;
  frameMsMax_ = std::max(frameMsMax_, ms);
  frameCpuMsMax_ = std::max(frameCpuMsMax_, cpuMs);
  physicsMs_ += f.physicsSeconds * 1000.0;
  physicsCpuMs_ += f.physicsCpuSeconds * 1000.0;
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // unsigned number.
  steps_ += static_cast<std::size_t>(std::max(f.physicsSteps, 0));
  stepMsMax_ = std::max(stepMsMax_, f.stepMaxSeconds * 1000.0);
  stepCpuMsMax_ = std::max(stepCpuMsMax_, f.stepCpuMaxSeconds * 1000.0);
  awakeMax_ = std::max(awakeMax_, f.bodiesAwakeMax);
  simulatedMax_ = std::max(simulatedMax_, f.bodiesSimulated);
  bodiesSimulated_ += static_cast<double>(f.bodiesSimulated);
  bodiesDrawn_ += static_cast<double>(f.bodiesDrawn);
  drawCalls_ += static_cast<double>(f.drawCalls);
  if (f.win) {
    ++winFrames_;
    winMsMax_ = std::max(winMsMax_, ms);
    winCpuMsMax_ = std::max(winCpuMsMax_, cpuMs);
  }
  if (f.steady) {
    ++steadyFrames_;
    steadyAllocations_ += f.allocations;
  }
}

void RunStats::addFrameTotal(double wallSeconds, double cpuSeconds) {
  const double ms = wallSeconds * 1000.0, cpuMs = cpuSeconds * 1000.0;
  totalWall_.add(ms);
  totalCpu_.add(cpuMs);
  totalMsSum_ += ms;
  totalCpuMsSum_ += cpuMs;
  totalMsMax_ = std::max(totalMsMax_, ms);
  totalCpuMsMax_ = std::max(totalCpuMsMax_, cpuMs);
}

void RunStats::markAllocations() {
  // The first call with a counter set fixes the baseline; later calls leave it alone, so the
  // caller may repeat this after every frame.
  if (!allocations || allocMarked_) return;
  allocBase_ = allocations();
  allocBaseFrame_ = frames_;
  allocMarked_ = true;
}

std::string RunStats::json(double gameSeconds, double wallSeconds, double pausedSeconds) const {
  // The ordered variant keeps the keys in the order they are assigned here.
  nlohmann::ordered_json j;
  // A divisor of at least 1 makes the means of a run without frames 0 instead of 0 / 0; the steps
  // below get the same guard.
  const double n = static_cast<double>(std::max<std::size_t>(frames_, 1));
  const double steps = static_cast<double>(std::max<std::size_t>(steps_, 1));
  j["frames"] = frames_;
  j["game_seconds"] = gameSeconds;
  j["wall_seconds"] = wallSeconds;
  j["paused_seconds"] = pausedSeconds;
  j["frame_ms_mean"] = frameMsSum_ / n;
  j["frame_ms_p99"] = frameMsP99();
  j["frame_ms_max"] = frameMsMax_;
  j["physics_ms_mean"] = physicsMs_ / n;
  // The longest single step, whereas the mean above is the physics time of a whole frame, which
  // may hold several steps.
  j["physics_ms_max"] = stepMsMax_;
  if (totalWall_.count > 0) {
    const double totals = static_cast<double>(totalWall_.count);
    j["frame_total_ms_mean"] = totalMsSum_ / totals;
    j["frame_total_ms_p99"] = totalWall_.p99(totalWall_.count);
    j["frame_total_ms_max"] = totalMsMax_;
    j["frame_total_cpu_ms_mean"] = totalCpuMsSum_ / totals;
    j["frame_total_cpu_ms_p99"] = totalCpu_.p99(totalCpu_.count);
    j["frame_total_cpu_ms_max"] = totalCpuMsMax_;
  }
  if (sceneSamples_ > 0) j["scene_samples"] = sceneSamples_;
  j["frame_cpu_ms_mean"] = frameCpuMsSum_ / n;
  j["frame_cpu_ms_p99"] = frameCpuMsP99();
  j["frame_cpu_ms_max"] = frameCpuMsMax_;
  j["physics_steps"] = steps_;
  j["physics_step_ms_mean"] = physicsMs_ / steps;
  j["physics_step_cpu_ms_mean"] = physicsCpuMs_ / steps;
  j["physics_cpu_ms_max"] = stepCpuMsMax_;
  j["physics_step_cpu_ms_p999"] = stepCpuMsP999();
  j["bodies_simulated"] = bodiesSimulated_ / n;
  j["bodies_simulated_max"] = simulatedMax_;
  j["bodies_awake_max"] = awakeMax_;
  j["bodies_drawn"] = bodiesDrawn_ / n;
  j["draw_calls"] = drawCalls_ / n;
  if (winFrames_ > 0) {
    j["win_frames"] = winFrames_;
    j["win_frame_ms_max"] = winMsMax_;
    j["win_frame_cpu_ms_max"] = winCpuMsMax_;
  }
  j["particles_max"] = particlesMax_;
  if (allocMarked_) {
    // Frames before the baseline are left out, matching the allocations subtracted below: marked
    // after frame 1 of 601, the divisor is 600.
    double frames = static_cast<double>(std::max<std::size_t>(frames_ - allocBaseFrame_, 1));
    j["allocs_per_frame"] = static_cast<double>(allocations() - allocBase_) / frames;
    j["steady_frames"] = steadyFrames_;
    j["allocs_steady"] = steadyAllocations_;
  }
  return j.dump();
}

}  // namespace corral
