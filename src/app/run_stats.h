#pragma once
// What a run measured, written by --stats as one JSON object at the end.

#include <cstdint>
#include <string>
#include <vector>

namespace corral {

class RunStats {
 public:
  struct Frame {
    double wallSeconds;     // the whole frame
    double physicsSeconds;  // the physics steps within it
    std::size_t bodiesSimulated;
    long long bodiesDrawn;
    long long drawCalls;
  };
  void add(const Frame& f);
  /// Heap allocations so far, when the binary counts them (null: not counted).
  std::uint64_t (*allocations)() = nullptr;
  void markAllocations();  // after the first frame, so scene building does not count

  /// The JSON summary of the run.
  std::string json(double gameSeconds, double wallSeconds) const;
  std::size_t frames() const { return frameMs_.size(); }

 private:
  std::vector<float> frameMs_;
  double physicsMs_ = 0;
  double bodiesSimulated_ = 0, bodiesDrawn_ = 0, drawCalls_ = 0;
  std::uint64_t allocBase_ = 0;
  std::size_t allocBaseFrame_ = 0;
  bool allocMarked_ = false;
};

}  // namespace corral
