#include "content/drag_hint_ui.h"

#include "content/scene_ui.h"
#include "screens/drag_hint.h"

namespace corral::content {

void buildDragHint(Engine& e) {
  GameObject& o = e.createObject("DragHint");
  auto& hint = o.addComponent<DragHint>();
  // Below the collector, where the finger goes: light letters with a dark edge read on the
  // ground, and no button lies under them.
  UiSpec label;
  label.style = ImageStyle::Title;
  label.text = "Drag to steer";
  label.at = {0, -395};
  label.w = 460;
  label.h = 64;
  label.order = 10;
  hint.label = &uiImage(e, "DragHintLabel", label);
  UiSpec hand = label;
  hand.text = "\u261D";  // a pointing hand
  hand.at = {0, -510};
  hand.w = 170;
  hand.h = 160;
  hand.color = {0.12f, 0.16f, 0.36f, 1};  // its strokes read dark on the light ground
  hint.hand = &uiImage(e, "DragHintHand", hand);
  hint.handHome = {hand.at.x, hand.at.y, 0};
}

}  // namespace corral::content
