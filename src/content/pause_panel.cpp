#include "content/pause_panel.h"

#include "content/scene_ui.h"
#include "screens/pause_menu.h"

namespace corral::content {

void buildPausePanel(Engine& e, ComponentRef levelController) {
  GameObject& o = e.createObject("PauseMenu");
  auto& menu = o.addComponent<PauseMenu>();
  menu.levelController = levelController;

  // Beside the retry button at the top right, clear of the progress bar and the title.
  UiSpec button;
  button.style = ImageStyle::Button;
  button.text = "II";
  button.anchor = {1.0f, 1.0f};
  button.at = {-172, -100};
  button.w = 100;
  button.h = 56;
  button.order = 5;
  bindButton(uiImage(e, kPauseButton, button), &menu, "Pause");

  // Above every window: while it is open nothing else answers.
  UiSpec panel;
  panel.w = 460;
  panel.h = 460;
  panel.color = {0.10f, 0.12f, 0.20f, 0.94f};
  panel.order = 60;
  menu.panel = &uiImage(e, "PausePanel", panel);
  UiSpec title;
  title.style = ImageStyle::Title;
  title.text = "Paused";
  title.at = {0, 140};
  title.w = 380;
  title.h = 90;
  title.order = 61;
  menu.title = &uiImage(e, "PauseTitle", title);
  UiSpec resume;
  resume.style = ImageStyle::Button;
  resume.text = "Resume";
  resume.at = {0, 10};
  resume.w = 340;
  resume.h = 120;
  resume.order = 62;
  Image& resumeImg = uiImage(e, "ResumeButton", resume);
  bindButton(resumeImg, &menu, "Resume");
  menu.resumeButton = &resumeImg;
  UiSpec retry = resume;
  retry.text = "Retry";
  retry.at = {0, -140};
  retry.h = 100;
  Image& retryImg = uiImage(e, "PauseRetryButton", retry);
  bindButton(retryImg, &menu, "Retry");
  menu.retryButton = &retryImg;
}

}  // namespace corral::content
