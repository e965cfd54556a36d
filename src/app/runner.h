#pragma once

#include "app/options.h"

namespace corral {

/// Runs the game with these options; returns the process exit code.
int run(const Options& options);

}  // namespace corral
