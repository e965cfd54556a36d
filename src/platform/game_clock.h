#pragma once
// The engine's clocks: the game clock (Time: advanced once a frame, capped, split into fixed
// steps), the frame clock of looks that runs through pauses, and the set of pause reasons
// that holds the game clock still.

#include <cstdint>

#include "platform/pause.h"
#include "platform/time.h"

namespace corral {

class GameClock {
 public:
  /// The game clock; tests and start-up set its step lengths here.
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  /// Real time of every frame, paused or not (its dt, uncapped): the clock of looks that go
  /// on while the game stands still, such as a button's press feedback. The game never reads it.
  double frameClock() const { return frameClock_; }

  bool paused() const { return reasons_ != 0; }
  bool pausedFor(PauseReason r) const { return (reasons_ & bit(r)) != 0; }
  /// Real time that paused frames covered (their dt, uncapped).
  double pausedSeconds() const { return pausedSeconds_; }

 private:
  // The frame moves the clocks; nothing else does.
  friend class Engine;

  /// Frame step 0: real time, paused or not (a frame's dt, uncapped).
  void advanceFrameClock(float dt) {
    if (dt > 0) frameClock_ += dt;
  }
  /// Frame step 2: the game clock advances by dt capped at Time::maxDeltaTime.
  void advance(float dt);
  /// Frame step 5: how many fixed steps this frame runs; the rest waits for the next frame.
  int takeFixedSteps();
  /// The end of a frame that ran.
  void frameDone() { ++time_.frameCount; }

  /// Holds or lets go of `r`; returns whether the set changed.
  bool hold(PauseReason r, bool on);
  /// A paused frame of dt (uncapped) passed.
  void addPaused(float dt) {
    if (dt > 0) pausedSeconds_ += dt;
  }
  /// Forgets every reason without telling anyone (the engine going away).
  void dropReasons() { reasons_ = 0; }

  Time time_;
  std::uint8_t reasons_ = 0;
  double pausedSeconds_ = 0;
  double frameClock_ = 0;
};

}  // namespace corral
