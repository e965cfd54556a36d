/*
 * Decides once at start whether the hint appears, then swings the hand a little further every
 * frame until the first drag. The label and the hand are switched together, and the same flag
 * stops the per-frame work once the hint is gone.
 */
#include "screens/drag_hint.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/game_clock.h"
#include "platform/input.h"
#include "platform/scene_registry.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/ui_router.h"
#include "screens/start_menu_script.h"

namespace corral {

void DragHint::start() {
  Engine& e = engine();
  const bool neverWon = e.settings().getInt(StartMenuScript::saveLevels, 1) <= kFirstLevel;
  show(e.scenes().activeIndex() == kFirstLevel && neverWon);
}

void DragHint::update() {
  if (!showing_) return;
  Engine& e = engine();
  const Input& in = e.ui().input();
  // A touch that goes down and lifts without moving leaves the hint up.
  if (in.touchCount() > 0 && in.getTouch(0).phase == TouchPhase::Moved) {
    show(false);  // for good: the player has found out
    return;
  }
  Image* img = e.scenes().resolve(hand);
  auto* rt = img ? img->gameObject().getComponent<RectTransform>() : nullptr;
  if (!rt) return;
  // On the game clock, so it stands still with a pause.
  const float phase =
      static_cast<float>(std::fmod(e.clock().time().time, double{kSwipeSeconds})) / kSwipeSeconds;
  const float a = 6.2831853f * phase;
  // The doubled angle draws a figure of eight: an eighth of the way through, x is about +78 and y
  // +24; at a quarter, x is +110 and y is back to 0.
  rt->localPosition = handHome + Vec3{kSwipeWidth * std::sin(a), 24.0f * std::sin(2 * a), 0};
}

void DragHint::show(bool on) {
  showing_ = on;
  for (Ref<Image> part : {label, hand})
    if (Image* img = engine().scenes().resolve(part)) img->setShown(on);
}

}  // namespace corral
