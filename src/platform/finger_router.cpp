/*
 * Turns device finger events into touch calls on Input, keeping one record per held finger. The
 * press decides whether the finger belongs to the game, and later moves, lifts and cancels follow
 * that record; beginFrame withdraws it when an advertisement appears. A move, lift or cancel from
 * a device number without a record does nothing.
 */
#include "platform/finger_router.h"

#include <algorithm>

#include "platform/ad_overlay_layout.h"

namespace corral {

void FingerRouter::setDrawable(Vec2 pixels) {
  if (pixels.x > 0 && pixels.y > 0) drawable_ = pixels;
}

FingerRouter::Finger* FingerRouter::find(std::int64_t deviceId) {
  for (Finger& f : fingers_)
    if (f.deviceId == deviceId) return &f;
  return nullptr;
}

void FingerRouter::forget(std::int64_t deviceId) {
  std::erase_if(fingers_, [deviceId](const Finger& f) { return f.deviceId == deviceId; });
}

void FingerRouter::beginFrame(Input& in) {
  bool now = covered();
  // Acts only on the change from uncovered to covered. The records stay with toGame cleared, so
  // their numbers remain taken and their later moves and lifts stay away from the game even once
  // the advertisement has closed.
  if (now && !wasCovered_) {
    for (Finger& f : fingers_)
      if (f.toGame) {
        in.touchCancel(f.id);
        f.toGame = false;
      }
  }
  wasCovered_ = now;
}

void FingerRouter::down(std::int64_t deviceId, Vec2 pos, Input& in) {
  if (find(deviceId)) return;
  int id = 0;
  // With numbers 0 and 2 held, the search stops at 1.
  while (
      std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; }))
    ++id;
  bool toGame = !covered();
  fingers_.push_back({deviceId, id, toGame, pos});
  if (toGame) in.touchDown(id, pos);
}

void FingerRouter::move(std::int64_t deviceId, Vec2 pos, Input& in) {
  Finger* f = find(deviceId);
  if (f && f->toGame) in.touchMove(f->id, pos);
}

void FingerRouter::up(std::int64_t deviceId, Vec2 pos, Input& in) {
  Finger* f = find(deviceId);
  if (!f) return;
  if (f->toGame) {
    in.touchUp(f->id, pos);
  } else if (covered()) {
    // Press and lift must both lie in the button, so sliding onto or off it closes nothing.
    Rect close = adCloseRect(drawable_);
    if (close.contains(f->down) && close.contains(pos)) overlay_->closeFullScreen();
  }
  forget(deviceId);
}

void FingerRouter::cancel(std::int64_t deviceId, Input& in) {
  Finger* f = find(deviceId);
  if (!f) return;
  if (f->toGame) in.touchCancel(f->id);
  forget(deviceId);
}

void FingerRouter::cancelAll(Input& in) {
  for (const Finger& f : fingers_)
    if (f.toGame) in.touchCancel(f.id);
  fingers_.clear();
}

}  // namespace corral
