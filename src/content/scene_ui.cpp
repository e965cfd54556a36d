/*
 * Creates interface objects from a UiSpec and makes them pressable in a separate step.
 * ImageStyle::Button only sets a style: without bindButton the object gets no Button component.
 */
#include "content/scene_ui.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"

namespace corral::content {

Image& uiImage(Engine& e, std::string name, const UiSpec& layout, GameObject* parent) {
  GameObject& o = e.scenes().createObject(std::move(name), parent);
  auto& rt = o.addComponent<RectTransform>();
  rt.width = layout.w;
  rt.height = layout.h;
  rt.anchor = layout.anchor;
  rt.localPosition = {layout.at.x, layout.at.y, 0};
  auto& img = o.addComponent<Image>();
  img.style = layout.style;
  img.text = layout.text;
  img.color = layout.color;
  img.order = layout.order;
  return img;
}

Button& bindButton(Image& image, ComponentRef target, std::string op) {
  GameObject& o = image.gameObject();
  Button* b = o.getComponent<Button>();
  // An existing button is reused, so binding an image again replaces its target and operation
  // instead of adding a second button.
  if (!b) b = &o.addComponent<Button>();
  b->target = target;
  b->op = std::move(op);
  return *b;
}

}  // namespace corral::content
