#pragma once
// Touches and keys. Backends (a window, the built-in player, tests) push raw events between
// frames; the engine samples them once at the start of each frame.
//
// Positions and movements are in the drawable's physical pixels with y growing upward
// (origin bottom left), as touch screens report to games.
//
// Fixed steps see touch 0's movement accumulated since the previous fixed step, not the
// frame's movement: with two fixed steps in a frame the frame's drag would otherwise count
// twice, and with none it would be lost. Every pixel of drag reaches exactly one fixed step:
// a touch 0 that lifts with drag no fixed step has seen yet (a flick's last frame, in a
// frame without a fixed step) stays touch 0 for the fixed steps of the frames that follow,
// Moved with that drag, until one of them has seen it. Frames see it end once, as usual.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace corral {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{};
  Vec2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { Escape, Count };

class Input {
 public:
  Input();

  // ---- backend side: raw events, in the order they happened --------------------------
  void touchDown(int finger, Vec2 pos);
  void touchMove(int finger, Vec2 pos);
  void touchUp(int finger, Vec2 pos);
  void touchCancel(int finger);
  void keyDown(Key k);

  // ---- game side ---------------------------------------------------------------------
  int touchCount() const { return static_cast<int>(touches_.size()) + (lingering() ? 1 : 0); }
  /// Touch i of this frame (0 is the first). In a fixed step touch 0 reports the movement
  /// accumulated for fixed steps and is Moved exactly when that is not zero.
  Touch getTouch(int i) const;
  bool getKeyDown(Key k) const { return keysDown_[static_cast<int>(k)]; }

  /// Whether the game behaves as on Android (back key reported as escape).
  bool isAndroid() const { return android_; }
  void setAndroid(bool on) { android_ = on; }

  Vec2 screenSize() const { return screen_; }
  void setScreenSize(Vec2 s) { screen_ = s; }

  // ---- engine side -------------------------------------------------------------------
  /// Turns the raw events since the last frame into this frame's touches and keys.
  void beginFrame();
  /// The same for a frame in which the game stands still: touches and taps as usual, but
  /// a drag made meanwhile is not handed to the fixed steps that follow. Its keys are the
  /// engine's alone (no game step runs in it) and none carries over to a later frame.
  void beginPausedFrame();
  void beginFixedStep() { inFixedStep_ = true; }
  /// The fixed step has seen touch 0's movement: it is consumed.
  void endFixedStep();

  /// Taps that ended this frame (began and ended on the screen): where they started and
  /// ended, for button presses.
  struct Tap {
    Vec2 down, up;
  };
  const std::vector<Tap>& taps() const { return taps_; }

 private:
  struct Raw {
    enum Kind { Down, Move, Up, Cancel } kind;
    int finger;
    Vec2 pos;
  };
  struct Finger {
    int id;
    Vec2 pos, prevPos, downPos;
    TouchPhase phase;
    std::uint64_t serial = 0;  // tells a new touch from an old one with the same id
    bool fresh = true;         // went down in the frame being sampled
    bool ending = false;       // up seen: reported Ended in the next frame that samples it
    bool canceled = false;
  };

  /// A lifted touch 0 whose drag still waits for a fixed step: seen by fixed steps only.
  bool lingering() const { return inFixedStep_ && lingerDelta_ != Vec2{}; }

  std::vector<Raw> raw_;
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  std::vector<Tap> taps_;
  std::array<bool, static_cast<int>(Key::Count)> keysDown_{};
  std::array<bool, static_cast<int>(Key::Count)> keysPending_{};
  Vec2 fixedDelta_{};   // touch 0's drag not yet seen by a fixed step
  Touch linger_{};      // the lifted touch 0 of lingerDelta_
  Vec2 lingerDelta_{};  // its drag, not yet seen by a fixed step
  std::uint64_t nextSerial_ = 1;
  bool inFixedStep_ = false;
  bool android_ = false;
  Vec2 screen_{720, 1280};
};

}  // namespace corral
