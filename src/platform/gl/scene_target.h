#pragma once
// The 3D scene's own target while it is drawn smaller than the drawable: a colour texture
// and a depth buffer, stretched onto the drawable by one textured triangle. A triangle, not a
// scaled glBlitFramebuffer: a filtered blit is a slow path of software GL (in the browser's
// SwiftShader it cost more than all the rest of the frame at a phone's density), while a
// textured draw is the path every GL makes fast.

namespace corral::gl {

class SceneTarget {
 public:
  /// Binds the target for drawing at `width` x `height`, (re)making it when the size
  /// changes. False, with the drawable bound again, if the GL cannot make it.
  bool bind(int width, int height);
  /// Stretches the target over the bound framebuffer's viewport, `width` x `height`, with
  /// `program` (the present shaders: one triangle from the vertex index, sampler on unit 0).
  void present(unsigned program, int width, int height);
  /// Deletes the GL objects (with the context current).
  void release();
  /// Forgets them: they died with a lost context.
  void forget() { *this = {}; }

 private:
  unsigned fbo_ = 0, color_ = 0, depth_ = 0, vao_ = 0;
  int width_ = 0, height_ = 0;
  int filter_ = 0;  // the colour texture's filter, GL_NEAREST or GL_LINEAR
};

}  // namespace corral::gl
