#include "platform/gl/scene_target.h"

#include <algorithm>

#include "platform/gl/gl_api.h"
#include "platform/gl/shaders.h"
#ifndef __EMSCRIPTEN__
#include <GLES3/gl31.h>  // multisampled textures: OpenGL 4.3 core has them, WebGL2 none
#endif

namespace corral::gl {
namespace {

bool complete() { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

}  // namespace

bool SceneTarget::bind(int width, int height, int samples) {
  samples = std::max(1, samples);
  if (fbo_ == 0 || width != width_ || height != height_ || samples != asked_) {
    release();
    if (!make(width, height, samples)) {
      // A GL that cannot multisample this target still gets the scene, with one sample.
      release();
      if (samples == 1 || !make(width, height, 1)) {
        release();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
      }
    }
    asked_ = samples;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 1 ? msFbo_ : fbo_);
  glViewport(0, 0, width_, height_);
  return true;
}

bool SceneTarget::make(int width, int height, int samples) {
  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &color_);
  glGenVertexArrays(1, &vao_);  // the triangle needs no attributes, but core profiles want a VAO
  // The depth goes with the buffer the scene is drawn into.
  GLint most = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  samples_ = std::clamp(samples, 1, std::max(1, static_cast<int>(most)));
  if (samples_ == 1) {
    makeColor();
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    return complete();
  }
#ifndef __EMSCRIPTEN__
  if (resolve_ != 0 && samples_ == kResolveSamples) {
    // The colour texture is drawn into only where the samples are resolved apart from the
    // present (a target of another size than the drawable's), so it is made then: the
    // software GL zeroes every texture it makes, and the one-pass present needs none.
    makeMultisampledDepth();
    glGenTextures(1, &msTexture_);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msTexture_);
    // Fixed sample places: a texture shares a framebuffer with a renderbuffer only so.
    glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples_, GL_RGBA8, width, height,
                              GL_TRUE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                           msTexture_, 0);
    return complete();
  }
#endif
  makeColor();
  if (!complete()) return false;
  makeMultisampledDepth();
  glGenRenderbuffers(1, &msColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
  return complete();
}

void SceneTarget::makeColor() {
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  filter_ = GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  colorMade_ = true;
}

void SceneTarget::makeMultisampledDepth() {
  glGenFramebuffers(1, &msFbo_);
  glGenRenderbuffers(1, &msDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width_,
                                   height_);
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
}

void SceneTarget::resolve(int width, int height) {
#ifndef __EMSCRIPTEN__
  if (msTexture_ != 0) {
    if (!colorMade_) makeColor();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(resolve_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msTexture_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    return;
  }
#endif
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

unsigned SceneTarget::presenter(unsigned present, int width, int height) const {
  return presentSamples_ != 0 && msTexture_ != 0 && width == width_ && height == height_
             ? presentSamples_
             : present;
}

void SceneTarget::present(unsigned program, int width, int height) {
  const bool together = program == presentSamples_ && presenter(program, width, height) == program;
  if (samples_ > 1 && !together) resolve(width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE0);
#ifndef __EMSCRIPTEN__
  if (together) {
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msTexture_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    return;
  }
#endif
  glBindTexture(GL_TEXTURE_2D, color_);
  // A whole multiple repeats each scene pixel exactly: nearest is as sharp as the scene and
  // cheaper to sample (software GL spends most of this pass filtering).
  const int filter = width % width_ == 0 && height % height_ == 0 ? GL_NEAREST : GL_LINEAR;
  if (filter != filter_) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    filter_ = filter;
  }
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

void SceneTarget::release() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteFramebuffers(1, &msFbo_);
  glDeleteRenderbuffers(1, &msColor_);
  glDeleteRenderbuffers(1, &msDepth_);
  glDeleteTextures(1, &msTexture_);
  // Not the target's to delete: they outlive remakes.
  const unsigned resolve = resolve_, presentSamples = presentSamples_;
  forget();
  resolve_ = resolve;
  presentSamples_ = presentSamples;
}

}  // namespace corral::gl
