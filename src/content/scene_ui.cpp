#include "content/scene_ui.h"

namespace corral::content {

Image& uiImage(Engine& e, std::string name, const UiSpec& spec, GameObject* parent) {
  GameObject& o = e.createObject(std::move(name), parent);
  auto& rt = o.addComponent<RectTransform>();
  rt.width = spec.w;
  rt.height = spec.h;
  rt.anchor = spec.anchor;
  rt.localPosition = {spec.at.x, spec.at.y, 0};
  auto& img = o.addComponent<Image>();
  img.style = spec.style;
  img.text = spec.text;
  img.color = spec.color;
  img.order = spec.order;
  return img;
}

Button& bindButton(Image& image, ComponentRef target, std::string op) {
  GameObject& o = image.gameObject();
  Button* b = o.getComponent<Button>();
  if (!b) b = &o.addComponent<Button>();
  b->target = target;
  b->op = std::move(op);
  return *b;
}

}  // namespace corral::content
