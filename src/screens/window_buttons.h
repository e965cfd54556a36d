#pragma once
// Binds the button images of the three windows to their operations, as a scene does:
//   NextButton -> LoadNextLevel, Restart -> RestartGame,
//   ExitButton, ExitButton1, ExitButton2 -> ExitGame   (on the level controller)
//   rateUsButton -> RateUSLink                          (on the store links)
// Each image's object gets a Button (added if it has none). Unset images are skipped; an
// empty target leaves the button bound to nothing, which the engine treats as a no-op.

#include "platform/component.h"

namespace corral {

class UIControllScript;

void bindWindowButtons(const UIControllScript& windows, ComponentRef levelController,
                       ComponentRef storeLinks);

}  // namespace corral
