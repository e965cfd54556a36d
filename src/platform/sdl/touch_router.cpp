/*
 * Drains SDL's queue and passes fingers and mouse alike to one FingerRouter, in drawable pixels.
 * The focus tracker sees each event first, and one it takes goes no further. Both conversions
 * scale by the stored sizes, so setSizes() has to follow the window.
 */
#include "platform/sdl/touch_router.h"

#include <SDL.h>

namespace corral::sdl {

void TouchRouter::setSizes(Vec2 windowPoints, Vec2 drawablePixels) {
  // A zero or negative size keeps the last good one, because mousePixels() divides by window_.
  if (windowPoints.x > 0 && windowPoints.y > 0) window_ = windowPoints;
  if (drawablePixels.x > 0 && drawablePixels.y > 0) drawable_ = drawablePixels;
  fingers_.setDrawable(drawable_);
}

void TouchRouter::poll(Input& in) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, in);
}

bool TouchRouter::touchScreenPresent() { return SDL_GetNumTouchDevices() > 0; }

Vec2 TouchRouter::mousePixels(int x, int y) const {
  // With a 720 x 1280 window and a 1440 x 2560 drawable, a click at (100, 200) becomes (200,
  // 2160).
  float kx = drawable_.x / window_.x, ky = drawable_.y / window_.y;
  return {static_cast<float>(x) * kx, (window_.y - static_cast<float>(y)) * ky};
}

void TouchRouter::handle(const SDL_Event& e, Input& in) {
  if (focus_.handle(e)) {
    if (focus_.away()) fingers_.cancelAll(in);
    return;
  }
  auto fingerPos = [this](const SDL_TouchFingerEvent& t) {
    return Vec2{t.x * drawable_.x, (1.0f - t.y) * drawable_.y};
  };
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
        in.keyDown(Key::Escape);
      break;
    case SDL_FINGERDOWN:
      // A first finger proves a touch screen even if none was reported at the start; mouse presses
      // are ignored from then on.
      touchScreen_ = true;
      fingers_.down(static_cast<std::int64_t>(e.tfinger.fingerId), fingerPos(e.tfinger), in);
      break;
    case SDL_FINGERMOTION:
      fingers_.move(static_cast<std::int64_t>(e.tfinger.fingerId), fingerPos(e.tfinger), in);
      break;
    case SDL_FINGERUP:
      fingers_.up(static_cast<std::int64_t>(e.tfinger.fingerId), fingerPos(e.tfinger), in);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && !touchScreen_ &&
          e.button.button == SDL_BUTTON_LEFT)
        fingers_.down(kMouse, mousePixels(e.button.x, e.button.y), in);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        fingers_.move(kMouse, mousePixels(e.motion.x, e.motion.y), in);
      break;
    case SDL_MOUSEBUTTONUP:
      // No touchScreen_ test here, so a button pressed before the first finger landed still gets
      // its release.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        fingers_.up(kMouse, mousePixels(e.button.x, e.button.y), in);
      break;
    default:
      break;
  }
}

}  // namespace corral::sdl
