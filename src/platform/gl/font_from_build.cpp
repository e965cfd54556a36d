// A native build's atlas: baked with the build, so a start only reads it.
#include "platform/gl/font.h"

namespace corral::gl {

bool Font::bake() {
  view_ = builtFontAtlas();
  return !view_.levels.empty();
}

}  // namespace corral::gl
