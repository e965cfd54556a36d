#pragma once
// Plain Bullet, used directly: a number of small boxes resting apart on one ground, stepped
// all asleep or all awake. The reference beside a level's own worst step: what the same
// number of bodies costs Bullet when none of them sleeps, and when all do.

#include <memory>

namespace corral::bench {

class PlainBoxes {
 public:
  explicit PlainBoxes(int count);
  ~PlainBoxes();
  PlainBoxes(const PlainBoxes&) = delete;
  PlainBoxes& operator=(const PlainBoxes&) = delete;

  /// Mean milliseconds of one 0.02 s step over `steps` steps, on the thread's CPU clock.
  double stepMs(bool awake, int steps);

 private:
  struct World;
  std::unique_ptr<World> w_;
};

}  // namespace corral::bench
