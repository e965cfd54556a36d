/*
 * Drives three windows built from images that are hidden at scene start and shown four at a time.
 * One table of member pointers lists the images to hide, while each window operation names its own
 * four. Winning a level also stores progress and asks for an advertisement; the other two windows
 * only appear.
 */
#include "screens/ui_controll_script.h"

#include "platform/calls.h"
#include "platform/engine.h"
#include "platform/scene_registry.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "screens/level_range.h"
#include "screens/start_menu_script.h"

namespace corral {

// Member pointers belong to no instance, so one table serves every controller. An image missing
// from it would not be hidden at start.
const std::array<UIControllScript::ImageField, 12> UIControllScript::kImages = {
    &UIControllScript::LevelCompleteBackGround,
    &UIControllScript::GameOverBackGround,
    &UIControllScript::rateUsBackGround,
    &UIControllScript::LevelComplete,
    &UIControllScript::GameOver,
    &UIControllScript::rateUs,
    &UIControllScript::NextButton,
    &UIControllScript::Restart,
    &UIControllScript::rateUsButton,
    &UIControllScript::ExitButton,
    &UIControllScript::ExitButton1,
    &UIControllScript::ExitButton2,
};

void UIControllScript::describe(ClassBuilder<UIControllScript>& b) {
  b.op("LevelCompleteWindow", &UIControllScript::LevelCompleteWindow);
  b.op("GameOverWindow", &UIControllScript::GameOverWindow);
  b.op("RateUsWindow", &UIControllScript::RateUsWindow);
}

void UIControllScript::start() {
  for (ImageField f : kImages)
    if (Image* img = engine().scenes().resolve(this->*f)) img->setShown(false);
}

// An image that does not resolve is skipped and the rest of the window still appears.
void UIControllScript::show(std::array<ImageField, 4> window) {
  for (ImageField f : window)
    if (Image* img = engine().scenes().resolve(this->*f)) img->setShown(true);
}

void UIControllScript::LevelCompleteWindow() {
  // Index 20 stores 21 as well (stored files rely on it); the start menu copes with it.
  int index = engine().scenes().activeIndex();
  // The scene index is the level number, so winning level 3 stores 4. Beyond level 20 nothing is
  // stored, yet the window still opens.
  if (index <= kLastLevel) engine().settings().setInt(StartMenuScript::saveLevels, index + 1);
  show({&UIControllScript::LevelCompleteBackGround, &UIControllScript::LevelComplete,
        &UIControllScript::NextButton, &UIControllScript::ExitButton});
  engine().calls().call(adManger, "DisplayInterstital_AD");
}

void UIControllScript::GameOverWindow() {
  show({&UIControllScript::GameOverBackGround, &UIControllScript::GameOver,
        &UIControllScript::Restart, &UIControllScript::ExitButton1});
}

void UIControllScript::RateUsWindow() {
  show({&UIControllScript::rateUsBackGround, &UIControllScript::rateUs,
        &UIControllScript::rateUsButton, &UIControllScript::ExitButton2});
}

}  // namespace corral
