#pragma once
// What a run measured, written by --stats as one JSON object at the end.
// Frame times go into fixed histograms, so a run of any length holds the same memory.
// Times are kept twice: by the wall clock and by the game thread's CPU clock, which is what
// budgets are judged on (on a shared machine the worst wall-clock frame measures the
// scheduler as much as the game).

#include <algorithm>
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
    double cpuSeconds = 0;  // the whole frame, game thread CPU
    int physicsSteps = 0;
    double physicsCpuSeconds = 0;    // the steps within it, game thread CPU
    double stepMaxSeconds = 0;       // its longest step, wall
    double stepCpuMaxSeconds = 0;    // its longest step, CPU
    std::size_t bodiesAwakeMax = 0;  // most bodies one of its steps had awake
    /// No scene load, stage advance, window or win happened in it: it should allocate nothing.
    bool steady = false;
    std::uint64_t allocations = 0;  // heap allocations made during it
    /// Between a win and a moment after its level-complete window (which stores the resume
    /// level): the frames where a disk wait would show.
    bool win = false;
  };
  void add(const Frame& f);
  /// One physics step's time on the game thread's CPU clock: steps have a percentile of their
  /// own, as the worst of thousands says little about the next one.
  void addStep(double cpuSeconds) { stepTimes_.add(cpuSeconds * 1000.0); }
  /// A window's whole frame: game, render and swap, leaving out only a wait for the display's
  /// refresh (wall and game thread CPU). Headless runs have none and write none.
  void addFrameTotal(double wallSeconds, double cpuSeconds);
  /// Samples per pixel of the scene a window drew this frame; the last frame's goes out as
  /// scene_samples (headless runs draw none and write none).
  void noteSceneSamples(int samples) { sceneSamples_ = samples; }
  /// Sparks alive at the end of a frame; the most of them goes out as particles_max.
  void noteSparks(int alive) { particlesMax_ = std::max(particlesMax_, alive); }
  /// Heap allocations so far, when the binary counts them (null: not counted).
  std::uint64_t (*allocations)() = nullptr;
  void markAllocations();  // after the first frame, so scene building does not count

  /// The JSON summary of the run.
  std::string json(double gameSeconds, double wallSeconds, double pausedSeconds = 0) const;
  std::size_t frames() const { return frames_; }
  /// The 99th percentile of the frame times, within one bin's width (1 %).
  double frameMsP99() const { return wall_.p99(frames_); }
  double frameCpuMsP99() const { return cpu_.p99(frames_); }
  /// The 99.9th percentile of the physics steps (CPU), within one bin's width.
  double stepCpuMsP999() const { return stepTimes_.quantile(stepTimes_.count, 999); }

  // Bins grow by 1 % from 1 microsecond; the last bin holds everything above ~100 s.
  static constexpr double kFirstBinMs = 0.001;
  static constexpr double kBinRatio = 1.01;
  static constexpr std::size_t kBins = 1900;

 private:
  struct Histogram {
    std::array<std::uint32_t, kBins> bins{};
    std::size_t count = 0;
    void add(double ms);
    double p99(std::size_t frames) const { return quantile(frames, 990); }
    /// The value of rank n * perMille / 1000 (0-based) of n sorted values.
    double quantile(std::size_t n, std::size_t perMille) const;
  };
  Histogram wall_, cpu_, stepTimes_, totalWall_, totalCpu_;
  double totalMsSum_ = 0, totalCpuMsSum_ = 0, totalMsMax_ = 0, totalCpuMsMax_ = 0;
  std::size_t frames_ = 0;
  double frameMsSum_ = 0, frameCpuMsSum_ = 0;
  double frameMsMax_ = 0, frameCpuMsMax_ = 0;
  double physicsMs_ = 0, physicsCpuMs_ = 0;
  double stepMsMax_ = 0, stepCpuMsMax_ = 0;
  std::size_t steps_ = 0;
  std::size_t awakeMax_ = 0, simulatedMax_ = 0;
  double bodiesSimulated_ = 0, bodiesDrawn_ = 0, drawCalls_ = 0;
  int particlesMax_ = 0;
  int sceneSamples_ = 0;
  std::size_t steadyFrames_ = 0;
  std::size_t winFrames_ = 0;
  double winMsMax_ = 0, winCpuMsMax_ = 0;
  std::uint64_t steadyAllocations_ = 0;
  std::uint64_t allocBase_ = 0;
  std::size_t allocBaseFrame_ = 0;
  bool allocMarked_ = false;
};

}  // namespace corral
