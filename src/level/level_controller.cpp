/*
 * Runs one level from the collector's trigger contacts: a body with the finish tag adds to a
 * running count, and a count equal to one of the level's thresholds starts a stage advance or, at
 * the last threshold, the win. awake resets the stage signal and the progress images, and start
 * finds the sibling components whose routines the stage advances run. Delayed steps go by name
 * through the engine's calls, some of them back to this object, so those names must match what
 * describeFamily registers. The signal is a reference to a per-class value that the level's
 * steering reads and writes too.
 */
#include "level/level_controller.h"

#include <stdexcept>

#include "level/body_tags.h"
#include "platform/audio_source.h"
#include "platform/calls.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_object.h"
#include "platform/game_output.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace corral {

Ref<Image>& LevelController::progress(int j) {
  // The array has room for the largest level, so the check goes by this level's own image count:
  // level 1 accepts only 1 and 2.
  if (j < 1 || j > info_.progressImageCount())
    throw std::out_of_range(std::string(info_.controllerClass) + " has no progress" +
                            std::to_string(j));
  return progress_[static_cast<std::size_t>(j - 1)];
}

ComponentRef& LevelController::doorLerp(int i) {
  // Counted from 0, unlike progress: level 2 accepts 0 and 1, and 2 throws although the array has
  // a slot for it.
  if (i < 0 || i >= info_.doorCount())
    throw std::out_of_range(std::string(info_.controllerClass) + " has no " + doorFieldName(i));
  return doorLerp_[static_cast<std::size_t>(i)];
}

void LevelController::awake() {
  // The signal is a class value and outlives the scene; left over from an earlier visit it
  // would shift the corridor too early (above 0) or swallow this visit's first shift (-1).
  signal_ = 0;
  showProgress(1, true);
  for (int j = 2; j <= info_.progressImageCount(); ++j) showProgress(j, false);
}

void LevelController::start() {
  playerLerp_ = gameObject().getComponent("PlayerLerping");
  groundChange_ = gameObject().getComponent("playerGroundChange");
}

void LevelController::onTriggerEnter(Collider& other) {
  GameObject& body = other.gameObject();
  if (body.compareTag(kFinishTag)) {
    collect(body);
  } else if (body.compareTag(kEnemyTag)) {
    hostile(body);
  }
}

void LevelController::collect(GameObject& body) {
  BlocksDestroySound();
  ++count_;
  engine().out().log("Counter..." + std::to_string(count_));
  engine().out().emit({.kind = EventKind::BodyCounted, .n = count_});
  engine().effects().swallow(body, gameObject());
  // Thresholds rise strictly and the count moves by one, so at most one matches per body. In level
  // 1 (43, 83) the 43rd body runs stageAdvance(1) and the 83rd runs win; a later count matches
  // nothing.
  for (int j = 1; j <= info_.thresholdCount; ++j) {
    if (count_ != info_.maxCount(j)) continue;
    if (j < info_.thresholdCount) {
      stageAdvance(j);
    } else {
      win();
    }
    return;
  }
}

void LevelController::hostile(GameObject& body) {
  engine().out().emit({.kind = EventKind::HostileCaught});
  hostileCaught_ = true;
  CameraShake();
  for (int k = 1; k <= info_.stageCount(); ++k)
    if (count_ == info_.stageThreshold(k)) DisabledCollision();
  // Withdraws a corridor shift that a stage advance has signalled and the steering has not yet
  // taken.
  signal_ = 0;
  engine().calls().invoke(UiControll, "GameOverWindow", 1.1f);
  engine().effects().shatter(body);
}

void LevelController::stageAdvance(int k) {
  Engine& e = engine();
  e.calls().startRoutine(playerLerp_, numbered("LerpPlayer", k));
  // The name must be built just as describeFamily builds it: "DoorMove" in level 1, "DoorMove1"
  // and "DoorMove2" in level 2. The shorter delay lets the door routine start before the one Wait
  // starts.
  e.calls().invoke(*this, stageCommandName(info_, "DoorMove", k), 1.5f);
  e.calls().invoke(*this, stageCommandName(info_, "Wait", k), 2.0f);
  ++signal_;
  // k is at most thresholdCount - 1, so k + 1 is a valid image number. Images shown earlier stay
  // on.
  showProgress(k + 1, true);
  EnabledCollision();
}

void LevelController::win() {
  engine().calls().invoke(*this, "FireWorks", 0.0f);
  engine().out().log("You Win..." + std::to_string(count_));
  engine().out().emit({.kind = EventKind::WinReached, .n = count_});
  engine().calls().invoke(UiControll, "LevelCompleteWindow", 4.2f);
}

void LevelController::DoorMove(int k) {
  // Stages count from 1 and doors from 0, so stage 1 runs OpenDoor1 on the field doorLerp. The
  // routine name carries its number in level 1 too, unlike the command name.
  engine().calls().startRoutine(doorLerp(k - 1), numbered("OpenDoor", k));
}

void LevelController::Wait(int k) {
  engine().calls().startRoutine(groundChange_, numbered("MovePlayer", k));
}

void LevelController::FireWorks() {
  Engine& e = engine();
  if (AudioSource* s = e.scenes().resolve(FireWorks_Sound)) s->play();
  for (Ref<ParticleEmitter> p : {particles, particles1, particles2, particles3})
    if (ParticleEmitter* emitter = e.scenes().resolve(p)) emitter->emit(2);
}

void LevelController::BlocksDestroySound() {
  if (engine().settings().getInt(keys::kSound, 1) != 1) return;
  if (AudioSource* s = engine().scenes().resolve(blocks)) s->play();
}

void LevelController::CameraShake() {
  if (engine().settings().getInt(keys::kVibrate, 1) != 1) return;
  engine().out().vibrate();
  engine().calls().call(cameraShaking, "ShakeIt");
}

void LevelController::EnabledCollision() { switchCollision(false); }
void LevelController::DisabledCollision() { switchCollision(true); }

void LevelController::switchCollision(bool ignore) {
  GameObject* other = engine().scenes().resolve(playerCollision_);
  if (!other) return;
  engine().physics().ignoreCollision(other->getComponent<Collider>(),
                                     gameObject().getComponent<Collider>(), ignore);
}

void LevelController::showProgress(int j, bool on) {
  if (Image* img = engine().scenes().resolve(progress(j))) img->setShown(on);
}

void LevelController::LoadNextLevel() {
  if (!info_.nextSceneName.empty()) {
    engine().scenes().load(info_.nextSceneName);
  } else {
    engine().scenes().load(engine().scenes().activeIndex() + 1);
  }
}

// Reloading does not touch the class-level signal; awake clears it for the new run.
void LevelController::RestartGame() { engine().scenes().load(engine().scenes().activeIndex()); }

void LevelController::ExitGame() {
  engine().out().log("Exit Game...");
  engine().requestQuit();
}

}  // namespace corral
