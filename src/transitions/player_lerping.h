#pragma once
// The collector's glide to the target of a stage the moment the stage is cleared: routines
// "LerpPlayer1" … "LerpPlayer20" to the markers "PlayerLerpPosition", "PlayerLerpPosition1" ….

#include "transitions/timed_move.h"

namespace corral {

class PlayerLerping : public TimedMover<PlayerLerping> {
 public:
  static std::string className() { return "PlayerLerping"; }
  static constexpr std::string_view kMarkerBase = "PlayerLerpPosition";
  static constexpr std::string_view kRoutineBase = "LerpPlayer";

  /// target1 … target20: scene references kept for the scene's sake; nothing reads them.
  std::array<ObjectRef, kTargetSlots> target{};
  /// Seconds of every LerpPlayer routine; set by the scene, meant to be above 0.
  float lerpTime = 0.0f;

  const float& duration() const { return lerpTime; }
};

}  // namespace corral
