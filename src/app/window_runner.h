#pragma once
// The window front end: an SDL2 window with the GL renderer (headless when there is no
// display).

#include "app/session.h"

namespace corral {

/// Opens the window and runs the session in it; returns the process exit code.
int runWindow(Session& s);

}  // namespace corral
