#pragma once
// A prepared sound on a scene object. Playing it reports a "sound" event.

#include <string>

#include "platform/behaviour.h"

namespace corral {

class AudioSource : public Builtin<AudioSource> {
 public:
  static std::string className() { return "AudioSource"; }
  std::string clip;
  float volume = 1.0f;
  void play();
};

class ParticleEmitter : public Builtin<ParticleEmitter> {
 public:
  static std::string className() { return "ParticleEmitter"; }
  std::string style = "firework";
  /// Emits `count` particles at once from the object's position.
  void emit(int count);
};

class Camera : public Builtin<Camera> {
 public:
  static std::string className() { return "Camera"; }
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 200.0f;
};

}  // namespace corral
