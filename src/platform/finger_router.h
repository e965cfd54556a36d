#pragma once
// A device's fingers as the engine's touches, for every window backend.
//
// - Touches are numbered from 0 in the order they go down (the lowest free number), so the
//   game's steering finger is touch 0 whatever number the device gives it.
// - While a full-screen advertisement covers the screen, fingers go to it: a tap on its close
//   button closes it and nothing reaches the game; fingers held when it appeared are cancelled
//   for the game.
// Positions are in drawable pixels with y up; the backend converts its events first.

#include <cstdint>
#include <vector>

#include "platform/input.h"
#include "platform/services.h"

namespace corral {

class FingerRouter {
 public:
  void setOverlay(AdOverlay* overlay) { overlay_ = overlay; }
  /// The drawable's size in pixels, where the advertisement's close button is placed.
  void setDrawable(Vec2 pixels);

  /// Once per frame before the events: notices a full-screen advertisement appearing.
  void beginFrame(Input& in);
  void down(std::int64_t deviceId, Vec2 pos, Input& in);
  void move(std::int64_t deviceId, Vec2 pos, Input& in);
  void up(std::int64_t deviceId, Vec2 pos, Input& in);
  /// The system took the finger away (a browser's touchcancel): no tap, no close.
  void cancel(std::int64_t deviceId, Input& in);
  /// Every finger held goes (the player left the window): cancelled for the game.
  void cancelAll(Input& in);

 private:
  struct Finger {
    std::int64_t deviceId;
    int id;
    bool toGame;  // went down while the game had the screen
    Vec2 down;
  };
  Finger* find(std::int64_t deviceId);
  void forget(std::int64_t deviceId);
  bool covered() const { return overlay_ && overlay_->fullScreenVisible(); }

  AdOverlay* overlay_ = nullptr;
  Vec2 drawable_{720, 1280};
  bool wasCovered_ = false;
  std::vector<Finger> fingers_;
};

}  // namespace corral
