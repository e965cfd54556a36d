// A cross build's atlas (the page, a phone): baked at start-up, since the tool it builds
// cannot run on the build host.
#include "platform/gl/font.h"

namespace corral::gl {

bool Font::bake() { return bakeNow(); }

}  // namespace corral::gl
