#pragma once
// What a run measured, written by --stats as one JSON object at the end.
// Frame times go into a fixed histogram, so a run of any length holds the same memory.

#include <array>
#include <cstdint>
#include <string>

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
  std::string json(double gameSeconds, double wallSeconds, double pausedSeconds = 0) const;
  std::size_t frames() const { return frames_; }
  /// The 99th percentile of the frame times, within one bin's width (1 %).
  double frameMsP99() const;

  // Bins grow by 1 % from 1 microsecond; the last bin holds everything above ~100 s.
  static constexpr double kFirstBinMs = 0.001;
  static constexpr double kBinRatio = 1.01;
  static constexpr std::size_t kBins = 1900;

 private:
  std::array<std::uint32_t, kBins> histogram_{};
  std::size_t frames_ = 0;
  double frameMsSum_ = 0;
  double physicsMs_ = 0;
  double bodiesSimulated_ = 0, bodiesDrawn_ = 0, drawCalls_ = 0;
  std::uint64_t allocBase_ = 0;
  std::size_t allocBaseFrame_ = 0;
  bool allocMarked_ = false;
};

}  // namespace corral
