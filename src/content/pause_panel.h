#pragma once
// The level screen's pause button and the small panel it opens (screens/pause_menu.h).

#include "platform/ui.h"

namespace corral {
class Engine;
}  // namespace corral

namespace corral::content {

inline constexpr const char* kPauseButton = "PauseButton";

/// Builds the button and the panel; Retry calls "RestartGame" on `levelController`.
Image& buildPausePanel(Engine& e, ComponentRef levelController);

}  // namespace corral::content
