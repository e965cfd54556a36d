#pragma once
// Store-page buttons: two sibling games and this game's own page (to rate it). The addresses
// are settings of the build and pass unchanged to the platform's URL opener.

#include <string>

#include "platform/behaviour.h"
#include "platform/build_settings.h"

namespace corral {

class URLOPenScript : public Behaviour<URLOPenScript> {
 public:
  // The game is called by exactly this name, irregular as it is: keep its spelling.
  static std::string className() { return "URLOPenScript"; }
  static void describe(ClassBuilder<URLOPenScript>& b);

  // Fixed at construction; nothing changes them afterwards.
  const std::string PuzzleURL = build::kPuzzleUrl;
  const std::string ColorPaintURL = build::kColorPaintUrl;
  const std::string RateUsURL = build::kRateUsUrl;

  void PuzzleGame();
  void ColorPaintGame();
  void RateUSLink();
};

}  // namespace corral
