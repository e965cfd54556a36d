#pragma once
// Withdraws the level HUD's pause and retry buttons once the run is decided: from the moment
// the win threshold is reached, or a hostile body is caught, until the scene is left. A retry
// between the win and its level-complete window would reload the level before the resume
// level is stored; from then on the result windows carry the way on. Looks only: the windows
// keep their buttons, and no call or stored value changes.

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui.h"

namespace corral::content {

class HudGuard : public Behaviour<HudGuard> {
 public:
  static std::string className() { return "HudGuard"; }

  /// The level's controller (a LevelController).
  ComponentRef controller;
  /// The HUD buttons withdrawn when the run is decided.
  std::vector<Ref<Image>> buttons;

  void update() override;

 private:
  bool withdrawn_ = false;
};

}  // namespace corral::content
