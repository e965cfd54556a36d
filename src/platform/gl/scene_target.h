#pragma once
// The 3D scene's own target while it is drawn smaller than the drawable or multisampled: a
// colour texture (with a depth buffer when it is drawn into directly), stretched onto the
// drawable by one textured triangle. Multisampled, the scene is drawn into renderbuffers of
// that many samples, resolved into the texture by a blit of the same size (the one blit every
// GL, WebGL2 included, allows from a multisampled buffer). A triangle, not a scaled
// glBlitFramebuffer, for the stretch: a filtered blit is a slow path of software GL (in the
// browser's SwiftShader it cost more than all the rest of the frame at a phone's density),
// while a textured draw is the path every GL makes fast.

namespace corral::gl {

class SceneTarget {
 public:
  /// Binds the target for drawing at `width` x `height` with `samples` per pixel (1: one),
  /// (re)making it when either changes. Multisampling the GL cannot make falls back to one
  /// sample (samples() says which). False, with the drawable bound again, if the GL cannot
  /// make even that.
  bool bind(int width, int height, int samples);
  /// Resolves the samples, then stretches the target over the drawable (framebuffer 0, its
  /// viewport `width` x `height`) with `program` (the present shaders: one triangle from the
  /// vertex index, sampler on unit 0), or does both at once with presenter()'s program.
  void present(unsigned program, int width, int height);
  /// Where the GL has multisampled textures (OpenGL 4.3 core), the samples are averaged by
  /// drawing with `program` (the present vertex shader, the resolve fragment shader) instead
  /// of a blit, when the target has kResolveSamples; 0 keeps the blit. Takes effect when the
  /// target is next made.
  void setResolveProgram(unsigned program) { resolve_ = program; }
  /// With the resolve by a draw, `program` (the present vertex shader, the present-samples
  /// fragment shader) resolves and presents in one pass where the target has the drawable's
  /// size; 0 keeps the two passes.
  void setPresentSamplesProgram(unsigned program) { presentSamples_ = program; }
  /// The program present() draws with onto a `width` x `height` drawable: `present`, or the
  /// present-samples program where it takes the resolve's place. Its uniforms are the caller's.
  unsigned presenter(unsigned present, int width, int height) const;
  /// Samples per pixel of the target bound last.
  int samples() const { return samples_; }
  /// Whether its samples are averaged by a draw (else by a blit).
  bool resolvesByDraw() const { return msTexture_ != 0; }
  /// Deletes the GL objects (with the context current).
  void release();
  /// Forgets them: they died with a lost context.
  void forget() { *this = {}; }

 private:
  bool make(int width, int height, int samples);
  /// The colour texture's storage, attached to fbo_ (left bound).
  void makeColor();
  /// msFbo_ with a depth buffer of samples_ (left bound).
  void makeMultisampledDepth();
  /// The samples into the colour texture; the drawable (framebuffer 0, `width` x `height`)
  /// bound again after.
  void resolve(int width, int height);

  unsigned fbo_ = 0, color_ = 0, depth_ = 0, vao_ = 0;
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;  // the multisampled buffers, or none
  unsigned msTexture_ = 0;  // the samples as a texture in place of msColor_, for resolve_
  unsigned resolve_ = 0;
  unsigned presentSamples_ = 0;
  int width_ = 0, height_ = 0;
  int asked_ = 0;           // the samples asked for when it was made
  int samples_ = 1;         // the samples it has
  int filter_ = 0;          // the colour texture's filter, GL_NEAREST or GL_LINEAR
  bool colorMade_ = false;  // whether the colour texture has its storage yet
};

}  // namespace corral::gl
