#pragma once
// The renderer's shaders: one body each, shared by OpenGL 3.3 core and OpenGL ES 3.0 (and
// WebGL2); only the version line differs.

#include <string>

namespace corral::gl {

enum class GlFlavor { Core33, Es30 };

// Ball*: MeshKind::Sphere's program, which lays its polygon over the body's outline towards
// the eye and ray traces the body in it.
enum class ShaderId {
  MeshVertex,
  BallVertex,
  BallFragment,
  BallOpaqueFragment,
  MeshFragment,
  MeshOpaqueFragment,
  SkyVertex,
  SkyFragment,
  UiVertex,
  UiShapeFragment,
  UiTextFragment,
  UiPictureFragment,
  ParticleVertex,
  ParticleFragment,
  PresentVertex,
  PresentFragment,
  ShadowVertex,
  ShadowFragment,
  ResolveFragment,         // OpenGL 3.3 core only: ES 3.00 has no multisampled textures
  PresentSamplesFragment,  // the resolve and the present in one pass: OpenGL 3.3 core only
};

/// The samples per pixel the resolve shader averages: a count known when it is compiled lets
/// the compiler unroll the loop (a software GL runs it for every scene pixel). A target with
/// another count is resolved by a blit.
constexpr int kResolveSamples = 4;

/// The complete source: the flavor's version line, then the shared body.
std::string shaderSource(GlFlavor flavor, ShaderId id);

}  // namespace corral::gl
