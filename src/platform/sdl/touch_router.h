#pragma once
// Turns SDL's events into the engine's touches and keys.
//
// - Finger events are touches, numbered from 0 in the order they go down (the lowest free
//   number), in drawable pixels with y up.
// - The mouse with its left button held is touch 0 only on a machine without a touch screen;
//   SDL's mouse events made from touches are dropped, so nothing arrives twice.
// - Escape and the Android back key are the engine's escape key.
// - While a full-screen advertisement covers the screen, touches go to it (FingerRouter).
// - When the player goes away (focus lost, minimised, app in the background) the fingers
//   held go with them: the game sees them cancelled, not held until they come back.

#include <cstdint>

#include "platform/finger_router.h"
#include "platform/input.h"
#include "platform/sdl/app_focus.h"
#include "platform/services.h"

union SDL_Event;

namespace corral::sdl {

class TouchRouter {
 public:
  void setOverlay(AdOverlay* overlay) { fingers_.setOverlay(overlay); }
  /// Window size in points (mouse coordinates) and drawable size in pixels.
  void setSizes(Vec2 windowPoints, Vec2 drawablePixels);
  void setTouchScreen(bool present) { touchScreen_ = present; }

  /// Call once per frame before the events: notices a full-screen advertisement appearing.
  void beginFrame(Input& in) { fingers_.beginFrame(in); }
  void handle(const SDL_Event& e, Input& in);
  /// Handles every event SDL has queued.
  void poll(Input& in);
  /// Whether SDL knows a touch screen on this machine.
  static bool touchScreenPresent();
  /// The window was closed.
  bool quit() const { return quit_; }
  /// The player is away from the game (the window loop pauses it meanwhile).
  bool away() const { return focus_.away(); }
  /// Whether the player went away since the last call, even if back by now.
  bool takeLeft() { return focus_.takeLeft(); }

 private:
  static constexpr std::int64_t kMouse = -1000;

  Vec2 mousePixels(int x, int y) const;

  Vec2 window_{720, 1280}, drawable_{720, 1280};
  bool touchScreen_ = false;
  bool quit_ = false;
  FingerRouter fingers_;
  AppFocus focus_;
};

}  // namespace corral::sdl
