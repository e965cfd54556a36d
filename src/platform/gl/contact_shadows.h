#pragma once
// Soft contact shadows: a dark disc under each small body standing on the ground, so piles read as
// resting on the ground rather than floating over it. One instanced draw call after the opaque
// bodies (which hide the disc's middle under the body itself); no shadow map. Large flat or long
// parts (ground plates, walls, doors, planks) and child objects (a hostile body's spike, the
// collector's rim) cast none, nor do translucent ones.

#include <array>
#include <cstddef>
#include <vector>

#include "platform/environment.h"
#include "platform/gl/instanced_quad.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace corral::gl {

class ContactShadows {
 public:
  /// Footprints wider than this (world units) cast no shadow.
  static constexpr float kMaxFootprint = 1.6f;
  /// The disc's radius over half the footprint, plus a margin, and its darkest alpha.
  static constexpr float kSpread = 1.5f, kMargin = 0.08f, kDarkness = 0.5f;
  /// How far a body's bottom may lie from the ground to stand on it.
  static constexpr float kContact = 0.06f;

  /// Takes a linked program of the shadow shaders and makes its buffers. Context current.
  void build(unsigned program);
  /// Deletes the GL objects (or forgets them when the context died with them).
  void release();
  void forget();

  void clear() { discs_.clear(); }
  /// A body drawn this frame: whether it casts one is decided here (only on a scene whose
  /// look asks for them, and only standing on its ground).
  void add(const SceneLook& look, Vec3 centre, Vec3 size, Color color, bool child);
  std::size_t count() const { return discs_.size() / 4; }
  /// Draws the discs over the depth of the opaque bodies; 1 draw call, or 0 when none.
  int draw(const std::array<float, 16>& viewProj, Vec3 eye, const SceneLook& look);

 private:
  unsigned program_ = 0;
  InstancedQuad quad_;
  std::vector<float> discs_;  // x, bottom y, z, radius
};

}  // namespace corral::gl
