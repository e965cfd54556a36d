#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <chrono>

#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_program.h"
#include "platform/scene_registry.h"

namespace corral::gl {

GlRenderer::GlRenderer(GlFlavor flavor) : flavor_(flavor) { buildPipeline(); }

GlRenderer::~GlRenderer() { releasePipeline(); }

void GlRenderer::rebuild() {
  // The old names died with the context: forget them (deleting them would name nothing or,
  // worse, a new object), then build everything as the constructor did.
  forgetPipeline();
  error_.clear();
  buildPipeline();
}

bool GlRenderer::multisampledTextures() const {
  // OpenGL 4.3 core (a 3.3 core request gets the newest on Mesa); ES 3.0 and WebGL2 have none.
  if (flavor_ != GlFlavor::Core33) return false;
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return major > 4 || (major == 4 && minor >= 3);
}

void GlRenderer::buildPipeline() {
  meshes_.build(flavor_, error_);
  sky_.build(flavor_, error_);
  ui_.build(flavor_, error_);
  particles_.build(flavor_, error_);
  shadows_.build(linkProgram(flavor_, ShaderId::ShadowVertex, ShaderId::ShadowFragment, error_));
  presentProgram_ =
      linkProgram(flavor_, ShaderId::PresentVertex, ShaderId::PresentFragment, error_);
  if (multisampledTextures()) {
    resolveProgram_ =
        linkProgram(flavor_, ShaderId::PresentVertex, ShaderId::ResolveFragment, error_);
    target_.setResolveProgram(resolveProgram_);
    presentSamplesProgram_ =
        linkProgram(flavor_, ShaderId::PresentVertex, ShaderId::PresentSamplesFragment, error_);
    target_.setPresentSamplesProgram(presentSamplesProgram_);
  }

  if (glGetError() != GL_NO_ERROR && error_.empty())
    error_ = "GL error while setting up the renderer";
}

void GlRenderer::releasePipeline() {
  meshes_.release();
  sky_.release();
  particles_.release();
  shadows_.release();
  ui_.release();
  target_.release();
  glDeleteProgram(presentProgram_);
  glDeleteProgram(resolveProgram_);
  glDeleteProgram(presentSamplesProgram_);
}

void GlRenderer::forgetPipeline() {
  meshes_.forget();
  sky_.forget();
  particles_.forget();
  shadows_.forget();
  ui_.forget();
  target_.forget();
  presentProgram_ = resolveProgram_ = presentSamplesProgram_ = 0;
}

void GlRenderer::setViewport(int width, int height, double pixelRatio) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  scale_.setTarget(width_, height_, pixelRatio);
}

// ---- the frame -------------------------------------------------------------------------

void GlRenderer::render(Engine& engine) {
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (lastFrame_ >= 0 && !holdLooks_) scale_.frame(now - lastFrame_);
  lastFrame_ = now;
  stats_.drawCalls = 0;
  stats_.bodiesDrawn = 0;
  stats_.bodiesCulled = 0;
  stats_.uiDrawCalls = 0;
  stats_.uiPixels = 0;
  collect(engine);
  beginScene();
  meshes_.draw(view_, false, stats_);
  drawShadows();
  if (!offscreen_) stats_.drawCalls += sky_.draw(view_.look);
  meshes_.draw(view_, true, stats_);
  particles_.draw(engine.effects(), view_, stats_);
  endScene();
  ui_.draw(engine, overlay_, {static_cast<float>(width_), static_cast<float>(height_)}, stats_);
  ++stats_.frames;
}

void GlRenderer::collect(Engine& engine) {
  camera_.aim(engine, static_cast<float>(width_) / static_cast<float>(height_), view_);
  ui_.collect(engine.scenes());
  meshes_.clear();
  shadows_.clear();
  stats_.bodiesCulled = static_cast<int>(meshes_.collectBodies(engine, view_, shadows_));
  meshes_.collectEffects(engine.effects());
}

void GlRenderer::beginScene() {
  int w = scale_.sceneWidth(), h = scale_.sceneHeight();
  const int samples = scale_.multisample() ? kSceneSamples : 1;
  offscreen_ = (w != width_ || h != height_ || samples > 1) && target_.bind(w, h, samples);
  if (!offscreen_) {  // full size, also when no target can be made: rather that than nothing
    w = width_;
    h = height_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
  }
  stats_.sceneWidth = w;
  stats_.sceneHeight = h;
  stats_.sceneSamples = view_.samples = offscreen_ ? target_.samples() : 1;
  view_.pixel = view_.span / static_cast<float>(h);
  glDepthMask(GL_TRUE);
  const Color& horizon = view_.look.skyHorizon;
  // Offscreen, alpha is how much of the sky shows, all of it at first: the sky goes in when the
  // target is presented. Drawn straight into the drawable, the drawable's alpha stays opaque.
  glClearColor(horizon.r, horizon.g, horizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!offscreen_) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void GlRenderer::drawShadows() {
  // The first of the effects to give way when frames run late.
  if (scale_.effects()) {
    stats_.shadows = static_cast<int>(shadows_.count());
    stats_.drawCalls += shadows_.draw(view_.viewProj, view_.eye, view_.look);
  } else {
    stats_.shadows = 0;
  }
}

void GlRenderer::endScene() {
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  if (!offscreen_) return;
  const SceneLook& look = view_.look;
  const unsigned program = target_.presenter(presentProgram_, width_, height_);
  glUseProgram(program);
  glUniform3f(glGetUniformLocation(program, "uTop"), look.skyTop.r, look.skyTop.g, look.skyTop.b);
  glUniform3f(glGetUniformLocation(program, "uHorizon"), look.skyHorizon.r, look.skyHorizon.g,
              look.skyHorizon.b);
  glUniform1f(glGetUniformLocation(program, "uFrom"), SkyPass::kGradientFrom);
  target_.present(program, width_, height_);
}

}  // namespace corral::gl
