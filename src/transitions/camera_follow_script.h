#pragma once
// The camera's glide to the next stage: routines "MoveCamera1" … "MoveCamera20" to the
// markers "CameraPosition", "CameraPosition1" …, started by the ground change on every step.

#include "transitions/timed_move.h"

namespace corral {

class CameraFollowScript : public TimedMover<CameraFollowScript> {
 public:
  static std::string className() { return "CameraFollowScript"; }
  static constexpr std::string_view kMarkerBase = "CameraPosition";
  static constexpr std::string_view kRoutineBase = "MoveCamera";

  /// cameraStartPos1 … cameraStartPos20: scene references; nothing reads them.
  std::array<ObjectRef, kTargetSlots> cameraStartPos{};
  /// Seconds of every MoveCamera routine; set by the scene, meant to be above 0.
  float time = 0.0f;

  const float& duration() const { return time; }
};

}  // namespace corral
