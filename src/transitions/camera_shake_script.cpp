/*
 * Shakes the camera by scheduling two of its own operations by name: a repeating step that nudges
 * it and a single stop that ends the repeats and puts it back. The position saved at the beginning
 * links the two.
 */
#include "transitions/camera_shake_script.h"

#include "platform/audio_source.h"
#include "platform/calls.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_registry.h"

namespace corral {

void CameraShakeScript::describe(ClassBuilder<CameraShakeScript>& b) {
  b.op("ShakeIt", &CameraShakeScript::ShakeIt);
  b.op("StartCameraShaking", &CameraShakeScript::StartCameraShaking);
  b.op("StopCameraShaking", &CameraShakeScript::StopCameraShaking);
}

GameObject* CameraShakeScript::cameraObject() const {
  Camera* cam = engine().scenes().resolve(mainCamera);
  return cam ? &cam->gameObject() : nullptr;
}

void CameraShakeScript::ShakeIt() {
  GameObject* cam = cameraObject();
  if (!cam) return;
  // Saved before any step is scheduled, since the stop returns the camera here.
  cameraInitialPos_ = cam->position();
  engine().calls().invokeRepeating(*this, "StartCameraShaking", kFirstStepDelay, kStepInterval);
  engine().calls().invoke(*this, "StopCameraShaking", shakeTime);
}

void CameraShakeScript::StartCameraShaking() {
  // Both numbers are drawn even without a camera, so a seeded run stays in step.
  const float r1 = engine().random().value();
  const float r2 = engine().random().value();
  GameObject* cam = cameraObject();
  if (!cam) return;
  const float m = shakeMagnitude;
  const Vec3 p = cam->position();
  // A draw from 0 to 1 becomes an offset from -m to m: with m 0.05, 0.75 gives +0.025. Offsets add
  // to the current position, so steps accumulate until the stop.
  cam->setPosition({p.x + (r1 * m * 2.0f - m), p.y + (r2 * m * 2.0f - m), p.z});
}

void CameraShakeScript::StopCameraShaking() {
  // The repeat has no end of its own; left running, it would move the camera off the restored
  // position.
  engine().calls().cancel(*this, "StartCameraShaking");
  if (GameObject* cam = cameraObject()) cam->setPosition(cameraInitialPos_);
}

}  // namespace corral
