#include "transitions/player_ground_change.h"

#include "platform/calls.h"
#include "transitions/camera_follow_script.h"

namespace corral {

void playerGroundChange::beforeWrite(int k) {
  // Built once: a step must not build strings.
  static const auto names = routineNames(CameraFollowScript::kRoutineBase);
  engine().calls().startRoutine(cameraFollow, names[static_cast<std::size_t>(k - 1)]);
}

}  // namespace corral
