#pragma once
// A square drawn once per instance: a static quad of two triangles (attribute 0, its corners)
// and a stream of per-instance vec4s (attributes 1, 2, ...). Particles and contact shadows both
// draw this way; the instance buffer grows with the busiest frame and is refilled every frame.

#include <cstddef>

namespace corral::gl {

class InstancedQuad {
 public:
  /// Makes the buffers, corners at +-half, `vec4s` per-instance vectors. Context current.
  void build(float half, int vec4s, std::size_t minCapacity);
  /// Deletes the GL objects (or forgets them when the context died with them).
  void release();
  void forget();
  /// Uploads `count` instances of `vec4s` floats x4 each and draws them, with the program
  /// and state the caller has set.
  void draw(const float* data, std::size_t count);

 private:
  unsigned vao_ = 0, quad_ = 0, instances_ = 0;
  int vec4s_ = 1;
  std::size_t capacity_ = 0, minCapacity_ = 0;
};

}  // namespace corral::gl
