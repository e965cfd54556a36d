#pragma once
// Whether the player has the game in front of them: SDL's window events on the desktop
// (focus, minimised, hidden) and its application lifecycle events on the phone (the app
// went to the background). The window loop pauses the game while they are away.

union SDL_Event;

namespace corral::sdl {

class AppFocus {
 public:
  /// Takes the events that concern it; returns whether this one did.
  bool handle(const SDL_Event& e);
  bool away() const { return !focused_ || minimised_ || background_; }
  /// Whether the player went away since the last call, even if already back: a phone
  /// reports a quick app switch only when it comes back, all in one poll.
  bool takeLeft() {
    const bool left = left_;
    left_ = false;
    return left;
  }

 private:
  bool apply(const SDL_Event& e);
  // A window that never got focus (no window manager, as under Xvfb) counts as focused:
  // only a loss that SDL reports makes it away.
  bool focused_ = true;
  bool minimised_ = false;
  bool background_ = false;
  bool left_ = false;
};

}  // namespace corral::sdl
