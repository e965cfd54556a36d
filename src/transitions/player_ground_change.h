#pragma once
// Carries the collector onto the next stage's ground: routines "MovePlayer1" … "MovePlayer20"
// to the markers "GroundChangePosition", "GroundChangePosition1" …. Before each of its writes,
// routine K starts "MoveCamera" + K on `cameraFollow`, so one camera move joins per frame
// (the order in which they then write is described in timed_move.h).

#include "transitions/timed_move.h"

namespace corral {

class playerGroundChange : public TimedMover<playerGroundChange> {
 public:
  // The game is called by exactly this name, irregular as it is: keep its spelling.
  static std::string className() { return "playerGroundChange"; }
  static constexpr std::string_view kMarkerBase = "GroundChangePosition";
  static constexpr std::string_view kRoutineBase = "MovePlayer";

  /// startPos1 … startPos20: scene references; nothing reads them.
  std::array<ObjectRef, kTargetSlots> startPos{};
  /// Seconds of every MovePlayer routine; set by the scene, meant to be above 0.
  float time = 0.0f;
  /// The camera's CameraFollowScript; empty: the collector still moves, the camera stays.
  ComponentRef cameraFollow;

  const float& duration() const { return time; }
  void beforeWrite(int k);
};

}  // namespace corral
