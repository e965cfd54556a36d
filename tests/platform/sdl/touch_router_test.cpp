// SDL events to the engine's touches and keys, with events made by hand (no display).
#include "platform/sdl/touch_router.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "../fake_overlay.h"
#include "platform/ad_overlay_layout.h"

namespace corral::sdl {
namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event key(SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

using test::FakeOverlay;

struct Fixture : ::testing::Test {
  TouchRouter router;
  Input in;
  void SetUp() override { router.setSizes({360, 640}, {720, 1280}); }  // a high-DPI window
  void send(const SDL_Event& e) { router.handle(e, in); }
  void frame() {
    router.beginFrame(in);
    in.beginFrame();
  }
};

TEST_F(Fixture, FingersBecomeTouchesInDrawablePixelsWithYUp) {
  send(finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  Touch t = in.getTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(t.position.x, 180);
  EXPECT_FLOAT_EQ(t.position.y, 320);
  send(finger(SDL_FINGERMOTION, 77, 0.25f, 0.5f));  // dragged up the screen
  frame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(in.getTouch(0).deltaPosition.y, 320);
  frame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
  send(finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
  frame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
}

TEST_F(Fixture, FingersTakeTheLowestFreeNumber) {
  send(finger(SDL_FINGERDOWN, 1000, 0.1f, 0.1f));
  send(finger(SDL_FINGERDOWN, 2000, 0.9f, 0.9f));
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(0).fingerId, 0);
  EXPECT_EQ(in.getTouch(1).fingerId, 1);
  send(finger(SDL_FINGERUP, 1000, 0.1f, 0.1f));
  frame();
  frame();
  send(finger(SDL_FINGERDOWN, 3000, 0.5f, 0.5f));
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(1).fingerId, 0);  // the freed number, after the finger still down
}

TEST_F(Fixture, MouseIsTouchZeroOnlyWithoutATouchScreen) {
  send(mouseMotion(10, 10));  // moving without the button: nothing
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).fingerId, 0);
  EXPECT_FLOAT_EQ(in.getTouch(0).position.x, 200);         // points to pixels
  EXPECT_FLOAT_EQ(in.getTouch(0).position.y, 1280 - 400);  // flipped
  send(mouseMotion(100, 150));
  frame();
  EXPECT_FLOAT_EQ(in.getTouch(0).deltaPosition.y, 100);
  send(mouseButton(SDL_MOUSEBUTTONUP, 100, 150));
  frame();
  frame();
  EXPECT_EQ(in.touchCount(), 0);

  // Clicks SDL makes from touches never count; neither does the mouse on a touch screen.
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));
  router.setTouchScreen(true);
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5));
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(Fixture, EscapeAndTheBackKeyAreEscape) {
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    send(key(k));
    frame();
    EXPECT_TRUE(in.getKeyDown(Key::Escape));
    frame();
    EXPECT_FALSE(in.getKeyDown(Key::Escape));
  }
  send(key(SDLK_ESCAPE, true));  // auto-repeat of a held key
  send(key(SDLK_a));
  frame();
  EXPECT_FALSE(in.getKeyDown(Key::Escape));
}

TEST_F(Fixture, FullScreenAdTakesTouchesUntilClosed) {
  FakeOverlay ad;
  router.setOverlay(&ad);
  send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.9f));  // the game's finger, held
  frame();
  ASSERT_EQ(in.touchCount(), 1);

  ad.full = true;
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);  // the game lets go of it
  send(finger(SDL_FINGERUP, 1, 0.5f, 0.9f));

  // A tap beside the close button: nothing, for the ad or the game.
  send(finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f));
  send(finger(SDL_FINGERUP, 2, 0.5f, 0.5f));
  frame();
  frame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(ad.closes, 0);

  // A tap on the close button closes the ad.
  Rect close = adCloseRect({720, 1280});
  Vec2 c = close.center();
  float fx = c.x / 720, fy = 1 - c.y / 1280;
  send(finger(SDL_FINGERDOWN, 3, fx, fy));
  send(finger(SDL_FINGERUP, 3, fx, fy));
  frame();
  EXPECT_EQ(ad.closes, 1);
  EXPECT_EQ(in.touchCount(), 0);

  // A finger that went down on the ad stays away from the game after it closes.
  send(finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f));
  ad.full = false;
  send(finger(SDL_FINGERMOTION, 4, 0.5f, 0.4f));
  send(finger(SDL_FINGERUP, 4, 0.5f, 0.4f));
  frame();
  EXPECT_EQ(in.touchCount(), 0);
  send(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  frame();
  EXPECT_EQ(in.touchCount(), 1);
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event appEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Each way of leaving the game, and the way back: away until every one has come back.
TEST_F(Fixture, AwayWhileUnfocusedMinimisedOrInTheBackground) {
  struct Case {
    const char* what;
    SDL_Event leave, back;
  };
  const Case cases[] = {
      {"focus", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)},
      {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_SHOWN)},
      {"background (phone)", appEvent(SDL_APP_WILLENTERBACKGROUND),
       appEvent(SDL_APP_DIDENTERFOREGROUND)},
  };
  EXPECT_FALSE(router.away()) << "a window that never had focus is not away";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    send(c.leave);
    EXPECT_TRUE(router.away());
    send(c.back);
    EXPECT_FALSE(router.away());
  }
  send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  send(windowEvent(SDL_WINDOWEVENT_RESTORED));
  EXPECT_TRUE(router.away()) << "restored but still without focus";
  send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(router.away());
  EXPECT_TRUE(router.takeLeft()) << "gone and back since it was last asked";
  EXPECT_FALSE(router.takeLeft());
}

TEST_F(Fixture, LeavingTheWindowCancelsHeldFingers) {
  send(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  frame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(in.taps().empty());
  send(finger(SDL_FINGERUP, 5, 0.5f, 0.5f));  // the lift that comes later is nobody's
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(Fixture, ClosingTheWindowQuits) {
  EXPECT_FALSE(router.quit());
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  send(e);
  EXPECT_TRUE(router.quit());
}

}  // namespace
}  // namespace corral::sdl
