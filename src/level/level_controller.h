#pragma once
// The level controller on the collector: counts collectable bodies, runs the stage advances
// and the win at the level's thresholds, handles a hostile body, and offers the level
// commands of the result windows.
//
// This class holds the fields and logic of all twenty controllers once; DestroyerOf<N>
// (destroyer.h) makes each level its own engine class with its own stage signal and its
// own table of named operations, sized by the level table.
//
// Fields a scene sets (names as the scene and the other folders know them):
//   cameraShaking, UiControll, particles .. particles3, FireWorks_Sound, blocks: plain fields.
//   progress1 .. progress<N+1>: progress(j), e.g. `c.progress(3) = image;` sets progress3.
//   doorLerp, doorLerp1 .. doorLerp<N-1>: doorLerp(i) by the number in the field's name,
//   i = 0 for `doorLerp`; `c.doorLerp(2) = door;` sets doorLerp2. Stage advance k opens
//   doorLerp(k - 1).
// Components of other folders are held as ComponentRef and reached by operation name.

#include <array>
#include <cstdint>
#include <string>

#include "level/level_table.h"
#include "platform/audio_source.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace corral {

class LevelController : public Component {
 public:
  /// The camera-shake component (CameraShakeScript): ShakeIt on a hostile body.
  ComponentRef cameraShaking;
  /// The window controller (UIControllScript): receives the delayed window calls.
  ComponentRef UiControll;
  Ref<ParticleEmitter> particles;
  Ref<ParticleEmitter> particles1;
  Ref<ParticleEmitter> particles2;
  Ref<ParticleEmitter> particles3;
  Ref<AudioSource> FireWorks_Sound;
  /// The collection sound.
  Ref<AudioSource> blocks;

  /// The field progress<j>, 1 <= j <= info().progressImageCount(); out of range throws.
  Ref<Image>& progress(int j);
  /// The door field named doorLerp (i = 0) or doorLerp<i>, 0 <= i < info().doorCount();
  /// out of range throws. These hold DoorLerping components.
  ComponentRef& doorLerp(int i);

  const LevelInfo& info() const { return info_; }
  /// maxCount<j> of this level.
  std::int32_t maxCount(int j) const { return info_.maxCount(j); }
  /// Collectable bodies caught since the scene was loaded.
  std::int32_t count() const { return count_; }
  /// Whether a hostile body has been caught since the scene was loaded (the run is lost).
  /// Read by looks only; nothing in the controller depends on it.
  bool hostileCaught() const { return hostileCaught_; }
  /// The class-level stage signal `level` of this controller's class.
  std::int32_t& stageSignal() const { return signal_; }

  void awake() override;
  void start() override;
  void onTriggerEnter(Collider& other) override;

  // Level commands, bound to the result windows' buttons by name.
  void LoadNextLevel();
  void RestartGame();
  void ExitGame();

 protected:
  LevelController(const LevelInfo& info, std::int32_t& signal) : info_(info), signal_(signal) {}

  /// Registers the named operations of one level's class.
  template <class T>
  static void describeFamily(ClassBuilder<T>& b, const LevelInfo& info) {
    auto self = [](T& c) -> LevelController& { return c; };
    for (int k = 1; k <= info.stageCount(); ++k) {
      b.op(stageCommandName(info, "DoorMove", k), [k, self](T& c) { self(c).DoorMove(k); });
      b.op(stageCommandName(info, "Wait", k), [k, self](T& c) { self(c).Wait(k); });
    }
    b.op("FireWorks", [self](T& c) { self(c).FireWorks(); });
    if (info.cameraShakePublic()) b.op("CameraShake", [self](T& c) { self(c).CameraShake(); });
    b.op("LoadNextLevel", [self](T& c) { self(c).LoadNextLevel(); });
    b.op("RestartGame", [self](T& c) { self(c).RestartGame(); });
    b.op("ExitGame", [self](T& c) { self(c).ExitGame(); });
  }

 private:
  void collect(GameObject& body);
  void hostile(GameObject& body);
  void stageAdvance(int k);
  void win();
  void DoorMove(int k);
  void Wait(int k);
  void FireWorks();
  void BlocksDestroySound();
  void CameraShake();
  void EnabledCollision();
  void DisabledCollision();
  void switchCollision(bool ignore);
  void showProgress(int j, bool on);

  const LevelInfo& info_;
  std::int32_t& signal_;
  std::int32_t count_ = 0;
  bool hostileCaught_ = false;
  std::array<Ref<Image>, kMaxThresholds> progress_{};
  std::array<ComponentRef, kLevelCount> doorLerp_{};
  // The collector's own PlayerLerping (level 1 calls the field playerLerp, the others
  // playerLerp1) and playerGroundChange, found at start-up.
  ComponentRef playerLerp_;
  ComponentRef groundChange_;
  // Whose contacts with the collector the collision switches govern. No operation sets
  // it, so the switches find nothing and do nothing.
  ObjectRef playerCollision_;
};

}  // namespace corral
