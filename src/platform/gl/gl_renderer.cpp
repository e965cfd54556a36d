#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/ad_overlay_layout.h"
#include "platform/audio_source.h"
#include "platform/environment.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/ui_geometry.h"
#include "platform/gl/ui_paint.h"
#include "platform/ui.h"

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

void GlRenderer::buildPipeline() {
  meshes_.build(flavor_, error_);
  sky_.build(flavor_, error_);
  ui_.build(flavor_, error_);
  particles_.build(flavor_, error_);
  shadows_.build(linkProgram(flavor_, ShaderId::ShadowVertex, ShaderId::ShadowFragment, error_));
  presentProgram_ =
      linkProgram(flavor_, ShaderId::PresentVertex, ShaderId::PresentFragment, error_);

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
}

void GlRenderer::forgetPipeline() {
  meshes_.forget();
  sky_.forget();
  particles_.forget();
  shadows_.forget();
  ui_.forget();
  target_.forget();
  presentProgram_ = 0;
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
  particles_.draw(engine, view_, stats_);
  endScene();
  ui_.draw(engine, overlay_, {static_cast<float>(width_), static_cast<float>(height_)}, stats_);
  ++stats_.frames;
}

void GlRenderer::collect(Engine& engine) {
  camera_.aim(engine, static_cast<float>(width_) / static_cast<float>(height_), view_);
  ui_.collect(engine);
  meshes_.clear();
  shadows_.clear();
  stats_.bodiesCulled = static_cast<int>(meshes_.collectBodies(engine, view_, shadows_));
  meshes_.collectEffects(engine);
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
  glUseProgram(presentProgram_);
  glUniform3f(glGetUniformLocation(presentProgram_, "uTop"), look.skyTop.r, look.skyTop.g,
              look.skyTop.b);
  glUniform3f(glGetUniformLocation(presentProgram_, "uHorizon"), look.skyHorizon.r,
              look.skyHorizon.g, look.skyHorizon.b);
  glUniform1f(glGetUniformLocation(presentProgram_, "uFrom"), SkyPass::kGradientFrom);
  target_.present(presentProgram_, width_, height_);
}

void GlRenderer::readTagMask(const Engine& engine, const std::vector<std::string>& tags,
                             std::vector<std::uint8_t>& rgba) {
  auto tagged = [&](const GameObject* o) {
    for (const std::string& t : tags)
      if (o->compareTag(t) || (o->parent() && o->parent()->compareTag(t))) return true;
    return false;
  };
  meshes_.clear();
  for (GameObject* o : engine.objects()) {
    if (o->removed() || !o->activeInHierarchy() || !tagged(o)) continue;
    const auto* mr = o->getComponent<MeshRenderer>();
    if (!mr || !mr->visible || !mr->enabled()) continue;
    const Quat q = o->rotation();
    meshes_.add(mr->mesh, o->position() + q.rotate(mr->offset()), q, mr->size(), {1, 1, 1, 1});
  }
  // White, lit by white light without fog, on black: every covered pixel comes out bright.
  constexpr float kNoFog = 1e6f;
  constexpr std::uint8_t kCovered = 60;  // a channel above this shows a body
  SceneView white = view_;
  white.samples = 1;  // hard edges: a pixel is a body's or not
  white.pixel = white.span / static_cast<float>(height_);
  white.look.fog = white.look.light = white.look.skyTop = {1, 1, 1, 1};
  white.look.fogStart = white.look.fogEnd = kNoFog;
  glViewport(0, 0, width_, height_);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  meshes_.draw(white, false, stats_);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  readPixels(rgba);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    const bool covered = rgba[i] > kCovered || rgba[i + 1] > kCovered || rgba[i + 2] > kCovered;
    rgba[i] = rgba[i + 1] = rgba[i + 2] = covered ? 255 : 0;
  }
}

void GlRenderer::readPixels(std::vector<std::uint8_t>& rgba) const {
  rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom to top; images run top to bottom.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the frame is opaque
}

}  // namespace corral::gl
