#pragma once
// Small builders for the user-interface objects of the scenes: an image on a rectangle,
// optionally a button bound to a named operation.

#include <string>

#include "platform/game_object.h"
#include "platform/ui.h"

namespace corral {
class Engine;
}  // namespace corral

namespace corral::content {

struct UiSpec {
  ImageStyle style = ImageStyle::Panel;
  std::string text;
  Vec2 anchor{0.5f, 0.5f};
  Vec2 at{};  // local position, reference pixels
  float w = 100, h = 100;
  Color color{};
  int order = 0;
};

/// An object with a RectTransform and an Image.
Image& uiImage(Engine& e, std::string name, const UiSpec& layout, GameObject* parent = nullptr);
/// Makes the image's object a button calling `op` on `target`.
Button& bindButton(Image& image, ComponentRef target, std::string op);

}  // namespace corral::content
