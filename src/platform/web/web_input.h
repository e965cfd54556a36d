#pragma once
// The page's touches, mouse and keys as the engine's input, through html5.h.
//
// - Every touch on the canvas is a touch, numbered from 0 in the order they go down (the
//   lowest free number), in the drawable's pixels with y up, as on the phone. The page
//   takes the touch events (no scrolling, no zoom, no mouse events made from touches).
// - The mouse with its left button held is touch 0 as long as no touch has been seen.
// - Escape is the engine's escape key (the game treats it as the back key when it behaves
//   as on a phone: ?platform=android).
// - While a full-screen advertisement covers the screen, touches go to it (FingerRouter).

#include "platform/finger_router.h"
#include "platform/input.h"
#include "platform/services.h"

namespace corral::web {

class WebInput {
 public:
  /// Starts listening on the canvas (a CSS selector) and the window; events go to `in`.
  WebInput(const char* canvas, Input& in);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  void setOverlay(AdOverlay* overlay) { fingers_.setOverlay(overlay); }
  /// The canvas's size in CSS pixels (event coordinates) and in drawable pixels.
  void setSizes(Vec2 cssPixels, Vec2 drawablePixels);
  /// Once per frame before the engine's: notices a full-screen advertisement appearing.
  void beginFrame() { fingers_.beginFrame(in_); }

  // Called by the page's event handlers (positions in CSS pixels from the canvas's top left).
  void down(long id, Vec2 css);
  void move(long id, Vec2 css);
  void up(long id, Vec2 css);
  void cancel(long id);
  /// The mouse button went up anywhere on the page (perhaps off the canvas).
  void mouseReleased() { up(kMouse, lastMouse_); }
  void mouseAt(Vec2 css) { lastMouse_ = css; }
  void escape() { in_.keyDown(Key::Escape); }
  bool touchSeen() const { return touchSeen_; }
  void sawTouch() { touchSeen_ = true; }
  static constexpr long kMouse = -1000;

 private:
  void bind(bool on);
  Vec2 pixels(Vec2 css) const;

  const char* canvas_;
  Input& in_;
  Vec2 css_{360, 640}, drawable_{720, 1280};
  Vec2 lastMouse_{};
  bool touchSeen_ = false;
  FingerRouter fingers_;
};

}  // namespace corral::web
