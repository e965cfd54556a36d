// The finger table every window backend shares, driven directly: the paths only some devices
// produce (a browser's touchcancel) are here, the rest through the SDL backend's own tests.
#include "platform/finger_router.h"

#include <gtest/gtest.h>

#include "fake_overlay.h"
#include "platform/ad_overlay_layout.h"

namespace corral {
namespace {

using test::FakeOverlay;

struct FingerRouterTest : ::testing::Test {
  FingerRouter router;
  FakeOverlay ad;
  Input in;
  void SetUp() override {
    router.setOverlay(&ad);
    router.setDrawable({720, 1280});
  }
  void frame() {
    router.beginFrame(in);
    in.beginFrame();
  }
};

TEST_F(FingerRouterTest, ACancelledFingerLeavesTheGameAndFreesItsNumber) {
  router.down(71, {100, 100}, in);
  router.down(72, {300, 100}, in);
  frame();
  ASSERT_EQ(in.touchCount(), 2);

  router.cancel(71, in);
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).fingerId, 1);

  // Later events of the cancelled finger mean nothing; a new finger takes number 0 again.
  router.move(71, {120, 120}, in);
  router.up(71, {120, 120}, in);
  router.down(73, {500, 500}, in);
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(1).fingerId, 0);
  EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Began);
}

TEST_F(FingerRouterTest, ACancelledTapOnTheCloseButtonDoesNotCloseTheAd) {
  ad.full = true;
  frame();
  const Vec2 close = adCloseRect({720, 1280}).center();
  router.down(5, close, in);
  router.cancel(5, in);
  router.up(5, close, in);
  frame();
  EXPECT_EQ(ad.closes, 0);
  EXPECT_EQ(in.touchCount(), 0);

  router.down(6, close, in);
  router.up(6, close, in);
  EXPECT_EQ(ad.closes, 1);
}

}  // namespace
}  // namespace corral
