#pragma once
// The headless front end: the session's frames on a fixed frame time, no window, no sound.

#include "app/session.h"

namespace corral {

/// Runs the session headless until it is done; returns the process exit code.
int runHeadless(Session& s);

}  // namespace corral
