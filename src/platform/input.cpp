#include "platform/input.h"

#include <algorithm>

namespace corral {

Input::Input() {
  // Room for a hand of fingers, so a frame of touches allocates nothing.
  constexpr std::size_t kFingers = 10;
  raw_.reserve(4 * kFingers);
  fingers_.reserve(kFingers);
  touches_.reserve(kFingers);
  taps_.reserve(kFingers);
}

void Input::touchDown(int finger, Vec2 pos) { raw_.push_back({Raw::Down, finger, pos}); }
void Input::touchMove(int finger, Vec2 pos) { raw_.push_back({Raw::Move, finger, pos}); }
void Input::touchUp(int finger, Vec2 pos) { raw_.push_back({Raw::Up, finger, pos}); }
void Input::touchCancel(int finger) { raw_.push_back({Raw::Cancel, finger, {}}); }
void Input::keyDown(Key k) { keysPending_[static_cast<int>(k)] = true; }

void Input::beginFrame() {
  // Touch 0's drag not yet seen by a fixed step belongs to its finger: it is dropped when
  // another finger becomes touch 0, including when touch 0 leaves below.
  const std::uint64_t firstBefore = fingers_.empty() ? 0 : fingers_.front().serial;
  // A touch 0 that lifted with drag no fixed step has seen keeps it for the next fixed step
  // (an older one still waiting keeps its place). A canceled touch's drag goes with it.
  if (!fingers_.empty() && lingerDelta_ == Vec2{} && fixedDelta_ != Vec2{}) {
    const Finger& f0 = fingers_.front();
    if (f0.ending && !f0.canceled && f0.phase == TouchPhase::Ended) {
      linger_ = {f0.id, f0.pos, fixedDelta_, TouchPhase::Moved};
      lingerDelta_ = fixedDelta_;
    }
  }
  // Touches reported Ended or Canceled last frame are gone now.
  std::erase_if(fingers_, [](const Finger& f) {
    return (f.ending || f.canceled) && f.phase != TouchPhase::Began;
  });

  for (Finger& f : fingers_) {
    f.prevPos = f.pos;
    f.fresh = false;
  }
  auto findFinger = [this](int id) -> Finger* {
    for (Finger& f : fingers_)
      if (f.id == id) return &f;
    return nullptr;
  };
  for (const Raw& r : raw_) {
    Finger* f = findFinger(r.finger);
    switch (r.kind) {
      case Raw::Down:
        if (!f) {
          fingers_.push_back({r.finger, r.pos, r.pos, r.pos, TouchPhase::Began, nextSerial_++});
        }
        break;
      case Raw::Move:
        if (f && !f->ending && !f->canceled) f->pos = r.pos;
        break;
      case Raw::Up:
        if (f && !f->ending && !f->canceled) {
          f->pos = r.pos;
          f->ending = true;
        }
        break;
      case Raw::Cancel:
        if (f && !f->ending) f->canceled = true;
        break;
    }
  }
  raw_.clear();

  touches_.clear();
  taps_.clear();
  for (Finger& f : fingers_) {
    Vec2 delta = f.pos - f.prevPos;
    if (f.fresh) {
      f.phase = TouchPhase::Began;  // an up in the same frame is reported next frame
      delta = {};
    } else if (f.canceled) {
      f.phase = TouchPhase::Canceled;
    } else if (f.ending) {
      f.phase = TouchPhase::Ended;
      taps_.push_back({f.downPos, f.pos});
    } else {
      f.phase = (delta == Vec2{}) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    touches_.push_back({f.id, f.pos, delta, f.phase});
  }

  if (fingers_.empty() || fingers_.front().serial != firstBefore) fixedDelta_ = {};
  if (!fingers_.empty()) {
    const Finger& f0 = fingers_.front();
    fixedDelta_ += f0.pos - f0.prevPos;  // includes a move made in the frame it went down
  }

  keysDown_ = keysPending_;
  keysPending_ = {};
}

void Input::beginPausedFrame() {
  const Vec2 kept = fixedDelta_;  // drag from before the pause that no fixed step has seen
  const std::uint64_t firstBefore = fingers_.empty() ? 0 : fingers_.front().serial;
  beginFrame();
  const bool sameFinger = !fingers_.empty() && fingers_.front().serial == firstBefore;
  fixedDelta_ = sameFinger ? kept : Vec2{};
}

Touch Input::getTouch(int i) const {
  if (i < 0 || i >= touchCount()) return {};
  if (lingering()) {
    if (i == 0) return linger_;
    return touches_[static_cast<std::size_t>(i - 1)];
  }
  Touch t = touches_[static_cast<std::size_t>(i)];
  if (inFixedStep_ && i == 0) {
    t.deltaPosition = fixedDelta_;
    if (fixedDelta_ != Vec2{}) {
      t.phase = TouchPhase::Moved;
    } else if (t.phase == TouchPhase::Moved) {
      t.phase = TouchPhase::Stationary;  // an earlier fixed step of this frame took the drag
    }
  }
  return t;
}

void Input::endFixedStep() {
  // The step saw one touch 0: the lifted one if it was waiting, else the current one.
  if (lingering())
    lingerDelta_ = {};
  else
    fixedDelta_ = {};
  inFixedStep_ = false;
}

}  // namespace corral
