// The page's atlas: baked at start-up (its build runs no tool of its own).
#include "platform/gl/font.h"

namespace corral::gl {

bool Font::bake() { return bakeNow(); }

}  // namespace corral::gl
