#pragma once
// The sky: a vertical gradient from the horizon colour to the top colour over the whole scene,
// drawn at the far end of the depth range after the opaque bodies, so the depth test skips
// every pixel they cover. Only for a scene drawn straight into the drawable: the scene's own
// target puts the same sky in while it is presented.

#include <string>

#include "platform/environment.h"
#include "platform/gl/shaders.h"

namespace corral::gl {

class SkyPass {
 public:
  /// Screen height (0 bottom, 1 top) where the sky leaves the horizon colour.
  static constexpr float kGradientFrom = 0.35f;

  /// Makes its program and vertex array, the context current; a failure goes to `error`.
  void build(GlFlavor flavor, std::string& error);
  /// Deletes the GL objects (or forgets them when the context died with them).
  void release();
  void forget();
  /// Draws the sky of this look; 1 draw call.
  int draw(const SceneLook& look);

 private:
  unsigned program_ = 0, vao_ = 0;
};

}  // namespace corral::gl
