/*
 * Walks a fixed table and points each window image's button at an operation name on one of two
 * targets. The image references are read during the call, so they must be set beforehand.
 */
#include "screens/window_buttons.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"
#include "screens/ui_controll_script.h"

namespace corral {

void bindWindowButtons(const UIControllScript& windows, ComponentRef levelController,
                       ComponentRef storeLinks) {
  struct Binding {
    UIControllScript::ImageField image;
    bool storeLink;
    const char* op;
  };
  // The flag picks the target: false is the level controller, true the store links.
  static constexpr Binding kBindings[] = {
      {&UIControllScript::NextButton, false, "LoadNextLevel"},
      {&UIControllScript::Restart, false, "RestartGame"},
      {&UIControllScript::ExitButton, false, "ExitGame"},
      {&UIControllScript::ExitButton1, false, "ExitGame"},
      {&UIControllScript::ExitButton2, false, "ExitGame"},
      {&UIControllScript::rateUsButton, true, "RateUSLink"},
  };
  Engine& e = windows.engine();
  for (const Binding& b : kBindings) {
    Image* img = e.scenes().resolve(windows.*b.image);
    if (!img) continue;
    GameObject& o = img->gameObject();
    Button* button = o.getComponent<Button>();
    // A button that already exists is reused and only its target and operation are overwritten, so
    // binding twice adds no second one.
    if (!button) button = &o.addComponent<Button>();
    button->target = b.storeLink ? storeLinks : levelController;
    button->op = b.op;
  }
}

}  // namespace corral
