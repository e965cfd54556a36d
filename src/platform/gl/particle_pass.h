#pragma once
// Particles, the swallows' gulps and the hits' flashes: camera-facing squares, blended over the
// scene and tested against its depth, in one instanced draw call.

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/gl/instanced_quad.h"
#include "platform/gl/render_stats.h"
#include "platform/gl/scene_view.h"
#include "platform/gl/shaders.h"

namespace corral::gl {

class ParticlePass {
 public:
  ParticlePass();
  /// Makes its program and buffers, the context current; a failure goes to `error`.
  void build(GlFlavor flavor, std::string& error);
  /// Deletes the GL objects (or forgets them when the context died with them).
  void release();
  void forget();
  /// Draws this frame's particles and flashes, if any.
  void draw(const Engine& engine, const SceneView& view, RenderStats& stats);

 private:
  void collect(const Engine& engine);

  unsigned program_ = 0;
  InstancedQuad quad_;
  std::vector<float> data_;  // per particle: x, y, z, size, then r, g, b, alpha
};

}  // namespace corral::gl
