#include "app/run_stats.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace corral {

void RunStats::add(const Frame& f) {
  frameMs_.push_back(static_cast<float>(f.wallSeconds * 1000.0));
  physicsMs_ += f.physicsSeconds * 1000.0;
  bodiesSimulated_ += static_cast<double>(f.bodiesSimulated);
  bodiesDrawn_ += static_cast<double>(f.bodiesDrawn);
  drawCalls_ += static_cast<double>(f.drawCalls);
}

void RunStats::markAllocations() {
  if (!allocations || allocMarked_) return;
  allocBase_ = allocations();
  allocBaseFrame_ = frameMs_.size();
  allocMarked_ = true;
}

std::string RunStats::json(double gameSeconds, double wallSeconds) const {
  nlohmann::ordered_json j;
  const double n = static_cast<double>(std::max<std::size_t>(frameMs_.size(), 1));
  double sum = 0;
  for (float ms : frameMs_) sum += ms;
  std::vector<float> sorted = frameMs_;
  std::sort(sorted.begin(), sorted.end());
  double p99 = sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  j["frames"] = frameMs_.size();
  j["game_seconds"] = gameSeconds;
  j["wall_seconds"] = wallSeconds;
  j["frame_ms_mean"] = sum / n;
  j["frame_ms_p99"] = p99;
  j["physics_ms_mean"] = physicsMs_ / n;
  j["bodies_simulated"] = bodiesSimulated_ / n;
  j["bodies_drawn"] = bodiesDrawn_ / n;
  j["draw_calls"] = drawCalls_ / n;
  if (allocMarked_) {
    double frames = static_cast<double>(std::max<std::size_t>(frameMs_.size() - allocBaseFrame_, 1));
    j["allocs_per_frame"] = static_cast<double>(allocations() - allocBase_) / frames;
  }
  return j.dump();
}

}  // namespace corral
