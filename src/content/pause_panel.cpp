/*
 * Builds the pause button, the window it opens and the PauseMenu component that ties them
 * together. The component is made first, because the buttons bind to it by operation name and its
 * fields take the window's images as they are built. The window's parts are stacked by order:
 * panel 60, title 61, choices 62, with the pause button far below at 5.
 */
#include "content/pause_panel.h"

#include "content/scene_ui.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"
#include "screens/pause_menu.h"

namespace corral::content {

Image& buildPausePanel(Engine& e, ComponentRef levelController) {
  GameObject& o = e.scenes().createObject("PauseMenu");
  auto& menu = o.addComponent<PauseMenu>();
  menu.levelController = levelController;

  // Beside the retry button at the top right, clear of the progress bar and the title.
  Image& pause = uiImage(e, kPauseButton,
                         {.style = ImageStyle::Button,
                          .text = "II",
                          .anchor = {1.0f, 1.0f},
                          .at = {-172, -100},
                          .w = 100,
                          .h = 56,
                          .order = 5});
  bindButton(pause, &menu, "Pause");

  // Above every window: while it is open nothing else answers.
  menu.panel = &uiImage(e, "PausePanel",
                        {.style = ImageStyle::Panel,
                         .text = "",
                         .w = 460,
                         .h = 460,
                         .color = {0.10f, 0.12f, 0.20f, 0.94f},
                         .order = 60});
  // No parent is passed, so the title and the choices are objects beside the panel, not children
  // of it; the menu holds a reference to each.
  menu.title = &uiImage(e, "PauseTitle",
                        {.style = ImageStyle::Title,
                         .text = "Paused",
                         .at = {0, 140},
                         .w = 380,
                         .h = 90,
                         .order = 61});
  // The pointer to member says which PauseMenu field receives the button, so one loop can build
  // both and fill different fields. A further choice needs such a field and an operation to name
  // in op.
  struct Choice {
    Ref<Image> PauseMenu::*field;
    const char* name;
    const char* text;
    const char* op;
    float y, h;
  };
  for (const Choice& c :
       {Choice{&PauseMenu::resumeButton, "ResumeButton", "Resume", "Resume", 10, 120},
        Choice{&PauseMenu::retryButton, "PauseRetryButton", "Retry", "Retry", -140, 100}}) {
    Image& img = uiImage(e, c.name,
                         {.style = ImageStyle::Button,
                          .text = c.text,
                          .at = {0, c.y},
                          .w = 340,
                          .h = c.h,
                          .order = 62});
    bindButton(img, &menu, c.op);
    menu.*c.field = &img;
  }
  // The menu keeps no reference to this button here; the caller gets it instead.
  return pause;
}

}  // namespace corral::content
