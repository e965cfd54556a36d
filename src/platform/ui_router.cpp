#include "platform/ui_router.h"

#include <cstdint>
#include <vector>

#include "platform/calls.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"

namespace corral {
namespace {

// The topmost button that can take a press now and that `fits`: the highest image order,
// and between equals the object made later. An object takes presses through its first button.
template <class Fits>
Button* topButton(const std::vector<Button*>& buttons, bool paused, Fits fits) {
  Button* best = nullptr;
  int bestOrder = 0;
  std::uint64_t bestSerial = 0;
  for (Button* b : buttons) {
    GameObject& o = b->gameObject();
    if (o.removed() || !o.activeInHierarchy() || o.getComponent<Button>() != b) continue;
    if (!b->interactable || !b->enabled()) continue;
    if (paused && !b->whilePaused) continue;
    auto* img = o.getComponent<Image>();
    if (img && !img->shown()) continue;  // a hidden button takes no press
    if (!fits(o, *b)) continue;
    const int order = img ? img->order : 0;
    if (!best || order > bestOrder || (order == bestOrder && o.serial() > bestSerial)) {
      best = b;
      bestOrder = order;
      bestSerial = o.serial();
    }
  }
  return best;
}

}  // namespace

Button* UiRouter::buttonAt(Vec2 pos) const {
  const Vec2 screen = input_.screenSize();
  return topButton(engine_.scenes().buttons(), engine_.clock().paused(),
                   [&](GameObject& o, Button&) {
                     auto* rt = o.getComponent<RectTransform>();
                     return rt && rt->screenRect(screen).contains(pos);
                   });
}

bool UiRouter::press(Button* b) {
  if (!b) return false;
  b->lastPress = engine_.clock().frameClock();
  engine_.effects().playSound("click");
  engine_.calls().call(b->target, b->op);
  return true;
}

bool UiRouter::pressAt(Vec2 screenPos) { return press(buttonAt(screenPos)); }

bool UiRouter::pressBack() {
  if (!engine_.clock().paused()) return false;  // in play the back key is the game's own
  return press(topButton(engine_.scenes().buttons(), true,
                         [](GameObject&, Button& b) { return b.backKey; }));
}

void UiRouter::dispatchTaps() {
  for (const Input::Tap& t : input_.taps()) {
    Button* down = buttonAt(t.down);
    if (down && down == buttonAt(t.up)) pressAt(t.up);
  }
}

}  // namespace corral
