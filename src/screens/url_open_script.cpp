/*
 * Gives buttons three named operations, each handing one fixed address to the platform's opener.
 */
#include "screens/url_open_script.h"

#include "platform/engine.h"
#include "platform/game_output.h"

namespace corral {

// Buttons find these by string, as the rate-us button does with "RateUSLink", so the strings must
// stay as they are.
void URLOPenScript::describe(ClassBuilder<URLOPenScript>& b) {
  b.op("PuzzleGame", &URLOPenScript::PuzzleGame);
  b.op("ColorPaintGame", &URLOPenScript::ColorPaintGame);
  b.op("RateUSLink", &URLOPenScript::RateUSLink);
}

void URLOPenScript::PuzzleGame() { engine().out().openUrl(PuzzleURL); }
void URLOPenScript::ColorPaintGame() { engine().out().openUrl(ColorPaintURL); }
void URLOPenScript::RateUSLink() { engine().out().openUrl(RateUsURL); }

}  // namespace corral
