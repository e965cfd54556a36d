/*
 * Opens a window, then a renderer, then an engine, each step needing the one before, and keeps the
 * last frame's pixels for the tests to query.
 */
#include "render_harness.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/ui_router.h"

namespace corral::render_test {

RenderHarness::RenderHarness(bool gles, Services extra) {
  sdl::WindowConfig config;
  config.gles = gles;
  config.fitToScreen = false;
  std::string error;
  window_ = sdl::SdlWindow::open(config, error);
  if (!window_) {
    ADD_FAILURE() << "no window: " << error;
    return;
  }
  renderer_ = std::make_unique<gl::GlRenderer>(gles ? gl::GlFlavor::Es30 : gl::GlFlavor::Core33);
  if (!renderer_->ok()) {
    ADD_FAILURE() << renderer_->error();
    // ok() looks only at this pointer, so a failed renderer must be dropped for tests to stop
    // before touching the null engine.
    renderer_.reset();
    return;
  }
  Vec2 d = window_->drawableSize();
  renderer_->setViewport(static_cast<int>(d.x), static_cast<int>(d.y));
  extra.renderer = renderer_.get();
  engine_ = std::make_unique<Engine>(extra);
  engine_->ui().input().setScreenSize(d);
}

void RenderHarness::run(int frames) {
  for (int i = 0; i < frames; ++i) {
    engine_->frame(1.0f / 60.0f);
    if (i + 1 < frames) window_->swap();
  }
  // Read before the swap, as the back buffer's contents are undefined after it.
  renderer_->readPixels(pixels_);
  window_->swap();
}

Rgb RenderHarness::at(int x, int y) const {
  // Four bytes a pixel, row by row: at width 720, (10, 2) starts at byte (2 * 720 + 10) * 4 =
  // 5800.
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) +
                   static_cast<std::size_t>(x)) *
                  4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

void RenderHarness::save(const std::string& name) const {
  std::string path = std::string(CORRAL_RENDER_OUT) + "/" + name + ".png";
  if (!gl::writePng(path, width(), height(), pixels_)) ADD_FAILURE() << "cannot write " << path;
}

}  // namespace corral::render_test
