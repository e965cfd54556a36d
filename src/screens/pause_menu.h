#pragma once
// The level's pause panel. The pause button holds the game still and opens the panel;
// Resume closes it and play goes on where it stood; Retry starts the level again through
// the level controller's "RestartGame". The panel's buttons are the only ones that answer
// while the game is paused; on a phone the back key answers as Resume. Nothing here leads
// back to the start menu.

#include <array>
#include <string>

#include "platform/behaviour.h"
#include "platform/ui.h"

namespace corral {

class PauseMenu : public Behaviour<PauseMenu> {
 public:
  static std::string className() { return "PauseMenu"; }
  static void describe(ClassBuilder<PauseMenu>& b);

  /// The level controller whose "RestartGame" Retry calls.
  ComponentRef levelController;
  Ref<Image> panel;
  Ref<Image> title;
  Ref<Image> resumeButton;
  Ref<Image> retryButton;

  void start() override;
  /// A panel that goes (a scene left by other means) takes its pause with it.
  void onDestroy() override;
  void Pause();
  void Resume();
  void Retry();

 private:
  void showPanel(bool on);
};

}  // namespace corral
