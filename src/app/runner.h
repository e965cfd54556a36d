#pragma once

#include <cstdint>

#include "app/options.h"

namespace corral {

/// Runs the game with these options; returns the process exit code. `allocations` counts
/// the binary's heap allocations for --stats (null: not counted).
int run(const Options& options, std::uint64_t (*allocations)() = nullptr);

}  // namespace corral
