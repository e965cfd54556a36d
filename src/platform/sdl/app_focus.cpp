/*
 * Folds SDL window and application events into three flags, any one of which makes the player
 * away. Each event is applied first, then left_ is latched from the result, and it stays set until
 * takeLeft reads it.
 */
#include "platform/sdl/app_focus.h"

#include <SDL.h>

namespace corral::sdl {

bool AppFocus::handle(const SDL_Event& e) {
  const bool took = apply(e);
  // Checked after every event, not once per poll: background then foreground in one poll ends with
  // away() false but left_ true.
  if (away()) left_ = true;
  return took;
}

bool AppFocus::apply(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          minimised_ = false;
          return true;
        default:
          return false;
      }
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background_ = true;
      return true;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      return true;
    default:
      return false;
  }
}

}  // namespace corral::sdl
