#pragma once
// Turns SDL's events into the engine's touches and keys.
//
// - Finger events are touches, numbered from 0 in the order they go down (the lowest free
//   number), in drawable pixels with y up.
// - The mouse with its left button held is touch 0 only on a machine without a touch screen;
//   SDL's mouse events made from touches are dropped, so nothing arrives twice.
// - Escape and the Android back key are the engine's escape key.
// - While a full-screen advertisement covers the screen, touches go to it: a tap on its
//   close button closes it, nothing reaches the game; touches held when it appeared are
//   cancelled for the game.

#include <cstdint>
#include <vector>

#include "platform/input.h"
#include "platform/services.h"

union SDL_Event;

namespace corral::sdl {

class TouchRouter {
 public:
  void setOverlay(AdOverlay* overlay) { overlay_ = overlay; }
  /// Window size in points (mouse coordinates) and drawable size in pixels.
  void setSizes(Vec2 windowPoints, Vec2 drawablePixels);
  void setTouchScreen(bool present) { touchScreen_ = present; }

  /// Call once per frame before the events: notices a full-screen advertisement appearing.
  void beginFrame(Input& in);
  void handle(const SDL_Event& e, Input& in);
  /// Handles every event SDL has queued.
  void poll(Input& in);
  /// Whether SDL knows a touch screen on this machine.
  static bool touchScreenPresent();
  /// The window was closed.
  bool quit() const { return quit_; }

 private:
  struct Finger {
    std::int64_t sdlId;
    int id;
    bool toGame;  // went down while the game had the screen
    Vec2 down;
  };
  static constexpr std::int64_t kMouse = -1000;

  Finger* find(std::int64_t sdlId);
  void down(std::int64_t sdlId, Vec2 pos, Input& in);
  void move(std::int64_t sdlId, Vec2 pos, Input& in);
  void up(std::int64_t sdlId, Vec2 pos, Input& in);
  bool covered() const { return overlay_ && overlay_->fullScreenVisible(); }
  Vec2 mousePixels(int x, int y) const;

  AdOverlay* overlay_ = nullptr;
  Vec2 window_{720, 1280}, drawable_{720, 1280};
  bool touchScreen_ = false;
  bool wasCovered_ = false;
  bool quit_ = false;
  std::vector<Finger> fingers_;
};

}  // namespace corral::sdl
