#pragma once
// Diagnostics: what went wrong for the developer to read (stderr), never the game's own log.

#include <string_view>

namespace corral {

void diagnostic(std::string_view text);

}  // namespace corral
