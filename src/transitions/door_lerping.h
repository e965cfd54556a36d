#pragma once
// One door's opening: routines "OpenDoor1" … "OpenDoor20" slide the door's object to the
// markers "DoorLerpPosition", "DoorLerpPosition1" …. Every door holds the same twenty targets;
// the number of the routine started on it picks one.

#include "transitions/timed_move.h"

namespace corral {

class DoorLerping : public TimedMover<DoorLerping> {
 public:
  static std::string className() { return "DoorLerping"; }
  static constexpr std::string_view kMarkerBase = "DoorLerpPosition";
  static constexpr std::string_view kRoutineBase = "OpenDoor";

  /// A scene reference; nothing reads it.
  ObjectRef doorTargetPos;
  /// Seconds of every OpenDoor routine of this door; set by the scene, meant to be above 0.
  float time = 0.0f;

  const float& duration() const { return time; }
};

}  // namespace corral
