#include "content/drag_hint_ui.h"

#include "content/scene_ui.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"
#include "screens/drag_hint.h"

namespace corral::content {

void buildDragHint(Engine& e) {
  GameObject& o = e.scenes().createObject("DragHint");
  auto& hint = o.addComponent<DragHint>();
  // Below the collector, where the finger goes: light letters with a dark edge read on the
  // ground, and no button lies under them.
  hint.label = &uiImage(e, "DragHintLabel",
                        {.style = ImageStyle::Title,
                         .text = "Drag to steer",
                         .at = {0, -395},
                         .w = 460,
                         .h = 64,
                         .order = 10});
  const Vec2 home{0, -530};
  // A pointing hand, light with a dark outline: it reads on light and dark grounds alike.
  hint.hand = &uiImage(e, "DragHintHand",
                       {.style = ImageStyle::Hand,
                        .text = "",
                        .at = home,
                        .w = 112,
                        .h = 140,
                        .color = {0.12f, 0.16f, 0.36f, 1},
                        .order = 10});
  hint.handHome = {home.x, home.y, 0};
}

}  // namespace corral::content
