#pragma once
// The user interface: every shown Image on a RectTransform, by its order, then the advertising
// overlay, at the drawable's full size over the scene. One draw call per run of shapes, of text
// or of a picture; panels, titles and buttons become pictures of their layers while they stay
// the same.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/gl/font.h"
#include "platform/gl/render_stats.h"
#include "platform/gl/shaders.h"
#include "platform/gl/ui_canvas.h"
#include "platform/gl/ui_gpu.h"
#include "platform/gl/ui_pictures.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace corral {
class Engine;
class SceneRegistry;
}  // namespace corral

namespace corral::gl {

class UiPass {
 public:
  UiPass();
  /// Bakes the font and makes the GL objects, the context current; a failure goes to `error`.
  void build(GlFlavor flavor, std::string& error);
  /// Deletes the GL objects (or forgets them when the context died with them).
  void release();
  void forget();

  /// This frame's images to draw.
  void collect(const SceneRegistry& scenes);
  /// Draws them and the overlay (or none) on the bound framebuffer, `screen` pixels.
  void draw(Engine& engine, const AdOverlay* overlay, Vec2 screen, RenderStats& stats);

 private:
  struct UiItem {
    int order;
    std::uint64_t seq;
    const GameObject* object;
  };
  // One function per ImageStyle (image_styles.cpp), each given the image and where it lies.
  struct ImageLook {
    const Image& image;
    Rect r;       // screen pixels
    float scale;  // UI scale: reference pixels to screen pixels
    Vec2 screen;  // the screen's size, pixels
  };

  void buildImage(Engine& engine, const GameObject& o, Vec2 screen, long long frame);
  void drawImage(Engine& engine, const GameObject& o, Vec2 screen);
  void drawPanel(const ImageLook& l);
  void drawTitle(const ImageLook& l);
  void drawButton(Engine& engine, const Button* button, const ImageLook& l);
  void drawIcon(const ImageLook& l);
  void drawTrack(const ImageLook& l);
  void drawHandle(const ImageLook& l);
  void drawSegment(const ImageLook& l);
  void drawPlate(const ImageLook& l);
  void drawBanner(const ImageLook& l);
  void drawHand(const ImageLook& l);
  // The simulated advertisements (ui_overlay.cpp).
  void buildOverlay(const AdOverlay& overlay, Vec2 screen);
  void buildBannerAd(Vec2 screen);
  void buildFullScreenAd(const AdOverlay& overlay, Vec2 screen);
  void flush(RenderStats& stats);

  Font font_;
  UiGpu gpu_;
  UiCanvas canvas_{font_};
  UiPictures pictures_;
  std::vector<UiItem> items_;
};

}  // namespace corral::gl
