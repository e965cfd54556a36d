#include "app/run_stats.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace corral {
namespace {

std::size_t binOf(double ms) {
  if (!(ms > RunStats::kFirstBinMs)) return 0;
  double i = std::log(ms / RunStats::kFirstBinMs) / std::log(RunStats::kBinRatio);
  return std::min(static_cast<std::size_t>(i), RunStats::kBins - 1);
}

}  // namespace

void RunStats::add(const Frame& f) {
  const double ms = f.wallSeconds * 1000.0;
  ++histogram_[binOf(ms)];
  ++frames_;
  frameMsSum_ += ms;
  physicsMs_ += f.physicsSeconds * 1000.0;
  bodiesSimulated_ += static_cast<double>(f.bodiesSimulated);
  bodiesDrawn_ += static_cast<double>(f.bodiesDrawn);
  drawCalls_ += static_cast<double>(f.drawCalls);
}

void RunStats::markAllocations() {
  if (!allocations || allocMarked_) return;
  allocBase_ = allocations();
  allocBaseFrame_ = frames_;
  allocMarked_ = true;
}

double RunStats::frameMsP99() const {
  if (frames_ == 0) return 0.0;
  // The frame of rank n * 99 / 100 (0-based) in sorted order, as a sort of all frames gives.
  const std::size_t rank = std::min(frames_ - 1, frames_ * 99 / 100);
  std::size_t seen = 0;
  for (std::size_t i = 0; i < kBins; ++i) {
    seen += histogram_[i];
    if (seen > rank) return kFirstBinMs * std::pow(kBinRatio, static_cast<double>(i) + 0.5);
  }
  return 0.0;
}

std::string RunStats::json(double gameSeconds, double wallSeconds, double pausedSeconds) const {
  nlohmann::ordered_json j;
  const double n = static_cast<double>(std::max<std::size_t>(frames_, 1));
  j["frames"] = frames_;
  j["game_seconds"] = gameSeconds;
  j["wall_seconds"] = wallSeconds;
  j["paused_seconds"] = pausedSeconds;
  j["frame_ms_mean"] = frameMsSum_ / n;
  j["frame_ms_p99"] = frameMsP99();
  j["physics_ms_mean"] = physicsMs_ / n;
  j["bodies_simulated"] = bodiesSimulated_ / n;
  j["bodies_drawn"] = bodiesDrawn_ / n;
  j["draw_calls"] = drawCalls_ / n;
  if (allocMarked_) {
    double frames = static_cast<double>(std::max<std::size_t>(frames_ - allocBaseFrame_, 1));
    j["allocs_per_frame"] = static_cast<double>(allocations() - allocBase_) / frames;
  }
  return j.dump();
}

}  // namespace corral
