#pragma once
// A window, a renderer and an engine for render tests: run frames, read the pixels back,
// keep the picture as a PNG beside the test for a person to look at.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/environment.h"
#include "platform/game_object.h"
#include "platform/gl/gl_renderer.h"
#include "platform/scene_registry.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui.h"

namespace corral {
class Engine;
}  // namespace corral

namespace corral::render_test {

struct Rgb {
  int r, g, b;
};

class RenderHarness {
 public:
  explicit RenderHarness(bool gles = false, Services extra = {});
  bool ok() const { return renderer_ != nullptr; }
  Engine& engine() { return *engine_; }
  gl::GlRenderer& renderer() { return *renderer_; }
  sdl::SdlWindow& window() { return *window_; }

  /// Runs frames of 1/60 s (each renders) and reads the last one back.
  void run(int frames = 2);
  /// Pixel at (x, y) with y from the top, as in the PNG.
  Rgb at(int x, int y) const;
  /// Pixel at a UI position (y up, as RectTransform places it).
  Rgb atUi(Vec2 p) const { return at(static_cast<int>(p.x), height() - 1 - static_cast<int>(p.y)); }
  /// How many pixels of the rectangle (UI coordinates, y up) satisfy `pred`.
  template <class Pred>
  int count(Rect r, Pred pred) const;
  int width() const { return renderer_->width(); }
  int height() const { return renderer_->height(); }
  /// Writes the last frame to <build>/tests/render/<name>.png.
  void save(const std::string& name) const;

 private:
  std::unique_ptr<sdl::SdlWindow> window_;
  std::unique_ptr<gl::GlRenderer> renderer_;
  std::unique_ptr<Engine> engine_;
  std::vector<std::uint8_t> pixels_;
};

/// A camera `height` above the origin looking straight down (+z up the screen) and a look
/// without fog, so a body's colour is its own; the test sets the rest of the look.
inline SceneLook& topDownScene(Engine& e, float height, float fov) {
  GameObject& cam = e.scenes().createObject("Camera");
  cam.setPosition({0, height, 0});
  cam.setRotation(Quat::euler(90, 0, 0));
  cam.addComponent<Camera>().fieldOfView = fov;
  SceneLook& look = e.scenes().createObject("Environment").addComponent<Environment>().look;
  look.fogStart = 1e6f;
  look.fogEnd = 2e6f;
  return look;
}

template <class Pred>
int RenderHarness::count(Rect r, Pred pred) const {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
      if (x >= 0 && y >= 0 && x < width() && y < height() &&
          pred(atUi({static_cast<float>(x), static_cast<float>(y)})))
        ++n;
  return n;
}

// Colour classes that survive lighting and fog.
inline bool greenish(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 30; }
inline bool reddish(Rgb c) { return c.r > c.g + 60 && c.r > c.b + 60; }
inline bool dark(Rgb c) { return c.r + c.g + c.b < 200; }
inline bool whiteish(Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; }
inline bool close(Rgb c, Rgb want, int tol = 40) {
  return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol &&
         std::abs(c.b - want.b) <= tol;
}

}  // namespace corral::render_test
