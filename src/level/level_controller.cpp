#include "level/level_controller.h"

#include <stdexcept>

#include "level/body_tags.h"
#include "platform/engine.h"
#include "platform/settings_keys.h"

namespace corral {

Ref<Image>& LevelController::progress(int j) {
  if (j < 1 || j > info_.progressImageCount())
    throw std::out_of_range(std::string(info_.controllerClass) + " has no progress" +
                            std::to_string(j));
  return progress_[static_cast<std::size_t>(j - 1)];
}

ComponentRef& LevelController::doorLerp(int i) {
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
  engine().log("Counter..." + std::to_string(count_));
  engine().emit({.kind = EventKind::BodyCounted, .n = count_});
  engine().swallow(body, gameObject());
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
  engine().emit({.kind = EventKind::HostileCaught});
  hostileCaught_ = true;
  CameraShake();
  for (int k = 1; k <= info_.stageCount(); ++k)
    if (count_ == info_.stageThreshold(k)) DisabledCollision();
  signal_ = 0;
  engine().invoke(UiControll, "GameOverWindow", 1.1f);
  engine().shatter(body);
}

void LevelController::stageAdvance(int k) {
  Engine& e = engine();
  e.startRoutine(playerLerp_, numbered("LerpPlayer", k));
  e.invoke(*this, stageCommandName(info_, "DoorMove", k), 1.5f);
  e.invoke(*this, stageCommandName(info_, "Wait", k), 2.0f);
  ++signal_;
  showProgress(k + 1, true);
  EnabledCollision();
}

void LevelController::win() {
  engine().invoke(*this, "FireWorks", 0.0f);
  engine().log("You Win..." + std::to_string(count_));
  engine().emit({.kind = EventKind::WinReached, .n = count_});
  engine().invoke(UiControll, "LevelCompleteWindow", 4.2f);
}

void LevelController::DoorMove(int k) {
  engine().startRoutine(doorLerp(k - 1), numbered("OpenDoor", k));
}

void LevelController::Wait(int k) {
  engine().startRoutine(groundChange_, numbered("MovePlayer", k));
}

void LevelController::FireWorks() {
  Engine& e = engine();
  if (AudioSource* s = e.resolve(FireWorks_Sound)) s->play();
  for (Ref<ParticleEmitter> p : {particles, particles1, particles2, particles3})
    if (ParticleEmitter* emitter = e.resolve(p)) emitter->emit(2);
}

void LevelController::BlocksDestroySound() {
  if (engine().settings().getInt(keys::kSound, 1) != 1) return;
  if (AudioSource* s = engine().resolve(blocks)) s->play();
}

void LevelController::CameraShake() {
  if (engine().settings().getInt(keys::kVibrate, 1) != 1) return;
  engine().vibrate();
  engine().call(cameraShaking, "ShakeIt");
}

void LevelController::EnabledCollision() { switchCollision(false); }
void LevelController::DisabledCollision() { switchCollision(true); }

void LevelController::switchCollision(bool ignore) {
  GameObject* other = engine().resolve(playerCollision_);
  if (!other) return;
  engine().physics().ignoreCollision(other->getComponent<Collider>(),
                                     gameObject().getComponent<Collider>(), ignore);
}

void LevelController::showProgress(int j, bool on) {
  if (Image* img = engine().resolve(progress(j))) img->setShown(on);
}

void LevelController::LoadNextLevel() {
  if (!info_.nextSceneName.empty()) {
    engine().loadScene(info_.nextSceneName);
  } else {
    engine().loadScene(engine().activeSceneIndex() + 1);
  }
}

void LevelController::RestartGame() { engine().loadScene(engine().activeSceneIndex()); }

void LevelController::ExitGame() {
  engine().log("Exit Game...");
  engine().requestQuit();
}

}  // namespace corral
