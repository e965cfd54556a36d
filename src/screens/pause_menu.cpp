/*
 * Keeps the pause panel in step with the engine's pause for the player. Whether the game is paused
 * is asked of the engine's clock, so no second flag here can disagree with it. The operations are
 * reached by their registered names.
 */
#include "screens/pause_menu.h"

#include "platform/calls.h"
#include "platform/engine.h"
#include "platform/game_clock.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"

namespace corral {

void PauseMenu::describe(ClassBuilder<PauseMenu>& b) {
  b.op("Pause", &PauseMenu::Pause);
  b.op("Resume", &PauseMenu::Resume);
  b.op("Retry", &PauseMenu::Retry);
}

void PauseMenu::start() {
  for (Ref<Image> button : {resumeButton, retryButton})
    if (Image* img = engine().scenes().resolve(button))
      if (auto* b = img->gameObject().getComponent<Button>()) {
        // Without this the button would be dead on the panel, which is open only while the game is
        // paused.
        b->whilePaused = true;
        b->backKey = button.handle == resumeButton.handle;  // a phone's back closes the panel
      }
  showPanel(false);
}

void PauseMenu::onDestroy() { engine().resume(PauseReason::Player); }

void PauseMenu::showPanel(bool on) {
  for (Ref<Image> part : {panel, title, resumeButton, retryButton})
    if (Image* img = engine().scenes().resolve(part)) img->setShown(on);
}

void PauseMenu::Pause() {
  // A repeated press while the player's pause is held changes nothing.
  if (engine().clock().pausedFor(PauseReason::Player)) return;
  showPanel(true);
  engine().pause(PauseReason::Player);
}

void PauseMenu::Resume() {
  showPanel(false);
  engine().resume(PauseReason::Player);
}

void PauseMenu::Retry() {
  // The load completes at the next frame's start, which a held pause would keep waiting.
  engine().resume(PauseReason::Player);
  // The call goes by name, so the string must match the operation the level controller registers.
  engine().calls().call(levelController, "RestartGame");
}

}  // namespace corral
