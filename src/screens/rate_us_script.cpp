#include "screens/rate_us_script.h"

#include "platform/engine.h"

namespace corral {

void RateUsScript::update() {
  Engine& e = engine();
  if (!e.input().isAndroid()) return;
  if (!e.input().getKeyDown(Key::Escape)) return;  // the down frame only, not while held
  e.log("Pressed Android Back Button.");
  ComponentRef target;
  target.handle = showRateUsMenu.handle;
  // Shown when the frame runs its due calls, after every update.
  e.invoke(target, "RateUsWindow", 0.0f);
}

}  // namespace corral
