#pragma once
// What every 3D pass of a frame shares: where the camera stands and looks, and the scene's
// look (sky, fog, light). SceneCamera finds them in the engine once a frame.

#include <array>

#include "platform/environment.h"
#include "platform/gl/mat4.h"
#include "platform/math.h"

namespace corral {
class Engine;
}  // namespace corral

namespace corral::gl {

struct SceneView {
  std::array<float, 16> viewProj{};
  Frustum frustum{};
  Vec3 eye{}, right{1, 0, 0}, up{0, 1, 0};  // the camera's position and screen axes
  SceneLook look;   // of the scene's Environment; kept while none is active, a clear day at first
  float span = 1;   // the view's height one unit in front of the eye
  float pixel = 0;  // a pixel's size one unit in front of the eye, in the buffer drawn into
  int samples = 1;  // of that buffer: balls smooth their outline when it has more than one
};

class SceneCamera {
 public:
  /// Where nothing else says so: a camera behind and above the origin, looking down at it.
  static constexpr float kFieldOfView = 60, kNear = 0.1f, kFar = 200, kPitch = 30;
  static constexpr Vec3 kEye{0, 8, -12};

  /// Fills `view` for this frame at this width over height. The camera is the one found last
  /// frame while it lives, else the first active one; the look is the first active
  /// Environment's.
  void aim(Engine& engine, float aspect, SceneView& view);

 private:
  Handle camera_{};
};

}  // namespace corral::gl
