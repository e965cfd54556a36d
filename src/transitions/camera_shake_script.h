#pragma once
// Shakes the camera after a hostile catch: `ShakeIt` records where the camera stands, sets up
// "StartCameraShaking" repeating every 0.005 s from now and "StopCameraShaking" after
// `shakeTime`. The engine's scheduler catches a sub-frame interval up, so several steps run
// in one frame (as many as fell due); the offsets come from the engine's seedable generator.

#include "platform/audio_source.h"
#include "platform/behaviour.h"
#include "platform/game_object.h"

namespace corral {

class Engine;

class CameraShakeScript : public Behaviour<CameraShakeScript> {
 public:
  static std::string className() { return "CameraShakeScript"; }
  static void describe(ClassBuilder<CameraShakeScript>& b);

  static constexpr float kFirstStepDelay = 0.0f;
  static constexpr float kStepInterval = 0.005f;

  /// Largest offset of one step along x and along y, world units.
  float shakeMagnitude = 0.05f;
  /// Seconds from ShakeIt to the stop.
  float shakeTime = 1.0f;
  /// The camera whose object is shaken; empty: ShakeIt does nothing.
  Ref<Camera> mainCamera;

  void ShakeIt();
  /// The camera's world position at the latest ShakeIt.
  Vec3 cameraInitialPos() const { return cameraInitialPos_; }

 private:
  void StartCameraShaking();
  void StopCameraShaking();
  GameObject* cameraObject() const;

  Vec3 cameraInitialPos_{};
};

}  // namespace corral
