#pragma once
// The window controller: twelve images making three windows (level complete, game over,
// rate us). All start hidden; each window operation shows its four images. Nothing hides a
// window again before the scene is left.

#include <array>
#include <string>

#include "platform/behaviour.h"
#include "platform/ui.h"

namespace corral {

// The game is called by exactly these names (classes, fields, operations), irregular as
// they are: keep their spelling.
class UIControllScript : public Behaviour<UIControllScript> {
 public:
  static std::string className() { return "UIControllScript"; }
  static void describe(ClassBuilder<UIControllScript>& b);

  /// The ad manager, asked for an interstitial when the level-complete window opens.
  ComponentRef adManger;
  Ref<Image> LevelCompleteBackGround;
  Ref<Image> GameOverBackGround;
  Ref<Image> rateUsBackGround;
  Ref<Image> LevelComplete;
  Ref<Image> GameOver;
  Ref<Image> rateUs;
  Ref<Image> NextButton;
  Ref<Image> Restart;
  Ref<Image> rateUsButton;
  Ref<Image> ExitButton;
  Ref<Image> ExitButton1;
  Ref<Image> ExitButton2;

  using ImageField = Ref<Image> UIControllScript::*;
  /// The twelve image fields, in field order.
  static const std::array<ImageField, 12> kImages;

  void start() override;
  /// Stores the next level as the resume level, shows the window, asks for an interstitial.
  void LevelCompleteWindow();
  void GameOverWindow();
  void RateUsWindow();

 private:
  void show(std::array<ImageField, 4> window);
};

}  // namespace corral
