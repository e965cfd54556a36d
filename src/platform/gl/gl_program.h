#pragma once
// Compiling and linking the renderer's programs from its shader sources.

#include <string>

#include "platform/gl/shaders.h"

namespace corral::gl {

/// Links a program of the two shaders for this flavor, the context current. A compile or link
/// failure is written to `error` unless it already holds one (the first failure is the cause
/// worth reporting); the program's name is returned either way.
unsigned linkProgram(GlFlavor flavor, ShaderId vertex, ShaderId fragment, std::string& error);

}  // namespace corral::gl
