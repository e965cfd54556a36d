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

 private:
  // A window that never got focus (no window manager, as under Xvfb) counts as focused:
  // only a loss that SDL reports makes it away.
  bool focused_ = true;
  bool minimised_ = false;
  bool background_ = false;
};

}  // namespace corral::sdl
