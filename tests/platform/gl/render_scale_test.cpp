// The scene's resolution for the frame budget: capped on dense screens, lowered while frames
// run late down to one pixel per CSS pixel, raised again when they keep up.
#include "platform/gl/render_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corral::gl {
namespace {

constexpr double kOnTime = RenderScale::kBudget;
constexpr double kLate = RenderScale::kBudget * 2;

void run(RenderScale& s, int frames, double seconds) {
  for (int i = 0; i < frames; ++i) s.frame(seconds);
}

TEST(RenderScale, CapAndFloorFollowTheScreen) {
  struct Case {
    const char* what;
    int w, h;
    double ratio, cap, floor;
  };
  const Case cases[] = {
      {"phone at ratio 3: two pixels per CSS pixel", 1170, 2532, 3, 2.0 / 3, 1.0 / 3},
      {"phone at ratio 2: 1.5 Mpx", 1000, 2000, 2, std::sqrt(0.75), 0.5},
      {"desktop window at ratio 1: never scaled", 720, 1280, 1, 1, 1},
      {"large desktop screen: 1.5 Mpx, below one pixel per point", 2160, 3840, 1,
       std::sqrt(1.5e6 / (2160.0 * 3840)), std::sqrt(1.5e6 / (2160.0 * 3840))},
      {"nonsense ratio reads as 1", 720, 1280, std::nan(""), 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderScale s;
    s.setTarget(c.w, c.h, c.ratio);
    EXPECT_NEAR(s.cap(), c.cap, 1e-9);
    EXPECT_NEAR(s.floor(), c.floor, 1e-9);
    EXPECT_DOUBLE_EQ(s.scale(), s.cap());  // starts at the cap
    EXPECT_LE(static_cast<double>(s.sceneWidth()) * s.sceneHeight(),
              RenderScale::kMaxPixels + c.w + c.h);
  }
}

TEST(RenderScale, APagesBackingStoreIsCappedAtRatioTwoAndAboutOneAndAHalfMegapixels) {
  struct Case {
    const char* what;
    double cssW, cssH, device, want;
  };
  const Case cases[] = {
      {"phone at ratio 3: two", 390, 844, 3, 2},
      {"phone at ratio 1.5: its own", 540, 960, 1.5, 1.5},
      {"tablet at ratio 2: 1.5 Mpx", 1024, 1366, 2, std::sqrt(1.5e6 / (1024.0 * 1366))},
      {"desktop at ratio 1: one", 450, 800, 1, 1},
      {"never below one pixel per CSS pixel", 2000, 2000, 2, 1},
      {"nonsense ratio: one", 390, 844, std::nan(""), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(RenderScale::backingRatio(c.cssW, c.cssH, c.device), c.want, 1e-9);
  }
}

TEST(RenderScale, LateFramesLowerItToTheFloorAndNoFurther) {
  RenderScale s;
  s.setTarget(1170, 2532, 3);
  double before = s.scale();
  EXPECT_TRUE(s.effects());
  run(s, RenderScale::kWindow, kLate);
  EXPECT_FALSE(s.effects()) << "the effects give way first";
  EXPECT_DOUBLE_EQ(s.scale(), before);
  run(s, RenderScale::kWindow, kLate);
  EXPECT_LT(s.scale(), before);
  run(s, 100 * RenderScale::kWindow, kLate);
  EXPECT_DOUBLE_EQ(s.scale(), s.floor());
  EXPECT_EQ(s.sceneWidth(), 390);
  EXPECT_EQ(s.sceneHeight(), 844);
}

TEST(RenderScale, FramesThatKeepUpRaiseItToTheCapAfterAWhile) {
  RenderScale s;
  s.setTarget(1170, 2532, 3);
  run(s, 100 * RenderScale::kWindow, kLate);
  const double low = s.scale();
  run(s, RenderScale::kFirstProbe - RenderScale::kWindow, kOnTime);
  EXPECT_DOUBLE_EQ(s.scale(), low) << "one good moment is not a trend";
  run(s, 100 * RenderScale::kFirstProbe, kOnTime);
  EXPECT_DOUBLE_EQ(s.scale(), s.cap());
  EXPECT_TRUE(s.effects()) << "and the effects come back, last";
}

TEST(RenderScale, AStepUpThatRunsLateWaitsLongerBeforeTheNextTry) {
  RenderScale s;
  s.setTarget(1170, 2532, 3);
  run(s, 100 * RenderScale::kWindow, kLate);
  const double low = s.scale();
  // Keeps up at the floor, runs late one step above it: it must not flip every two seconds.
  int raises = 0;
  double last = s.scale();
  for (int i = 0; i < 60 * 60; ++i) {  // one minute at 60 fps
    s.frame(s.scale() > low ? kLate : kOnTime);
    if (s.scale() > last) ++raises;
    last = s.scale();
  }
  EXPECT_GE(raises, 1);
  EXPECT_LE(raises, 5);
}

// A page sizes its canvas as drawableRatio() says, as web_main's fitCanvas does.
struct Page {
  double css[2] = {390, 844};
  double device = 3;
  RenderScale s;
  void fit() {
    const double r = s.drawableRatio(css[0], css[1], device);
    s.setTarget(static_cast<int>(std::lround(css[0] * r)),
                static_cast<int>(std::lround(css[1] * r)), r);
  }
  void frames(int n, double seconds) {
    for (int i = 0; i < n; ++i) {
      fit();
      s.frame(seconds);
    }
  }
  double ratio() const { return s.drawableRatio(css[0], css[1], device); }
};

TEST(RenderScale, LateFramesAtTheFloorAskForOnePixelPerCssPixelUntilTheyKeepUp) {
  Page p;
  p.fit();
  EXPECT_DOUBLE_EQ(p.ratio(), 2);
  // Late: the scene steps down to one pixel per CSS pixel first, the canvas stays dense.
  while (p.s.scale() > p.s.floor()) p.frames(RenderScale::kWindow, kLate);
  EXPECT_DOUBLE_EQ(p.ratio(), 2);
  EXPECT_EQ(p.s.sceneWidth(), 390);
  // Still late: the canvas itself goes to one pixel per CSS pixel, the scene keeps its pixels.
  p.frames(RenderScale::kWindow, kLate);
  EXPECT_DOUBLE_EQ(p.ratio(), 1);
  p.fit();
  EXPECT_EQ(p.s.sceneWidth(), 390);
  EXPECT_EQ(p.s.sceneHeight(), 844);
  EXPECT_DOUBLE_EQ(p.s.scale(), 1);  // no stretching pass
  p.frames(100 * RenderScale::kWindow, kLate);
  EXPECT_DOUBLE_EQ(p.ratio(), 1);
  // Keeping up: the dense canvas again, with the scene at the floor, not at the cap.
  p.frames(RenderScale::kFirstProbe + RenderScale::kWindow, kOnTime);
  EXPECT_DOUBLE_EQ(p.ratio(), 2);
  p.fit();
  EXPECT_EQ(p.s.sceneWidth(), 390);
  // Late there again: back to one pixel per CSS pixel, and the next try waits longer, so a
  // phone that only keeps up with the sparse canvas does not flip every few seconds.
  int flips = 0;
  double last = p.ratio();
  for (int i = 0; i < 60 * 60; ++i) {  // one minute at 60 fps
    p.fit();
    p.s.frame(p.ratio() > 1 ? kLate : kOnTime);
    if (p.ratio() != last) ++flips;
    last = p.ratio();
  }
  EXPECT_GE(flips, 1);
  EXPECT_LE(flips, 10);
}

TEST(RenderScale, ADrawableOfOnePixelPerPointIsNeverAskedToShrink) {
  Page p;
  p.device = 1;
  p.frames(100 * RenderScale::kWindow, kLate);
  EXPECT_DOUBLE_EQ(p.ratio(), 1);
  EXPECT_DOUBLE_EQ(p.s.scale(), 1);
  p.css[0] = 2160;  // a large desktop page: its scene is capped, the canvas stays as it is
  p.css[1] = 3840;
  p.frames(100 * RenderScale::kWindow, kLate);
  EXPECT_DOUBLE_EQ(p.ratio(), RenderScale::backingRatio(2160, 3840, 1));
  EXPECT_DOUBLE_EQ(p.s.scale(), p.s.floor());
}

TEST(RenderScale, StallsAndHiddenTabsAreNotLoad) {
  RenderScale s;
  s.setTarget(1170, 2532, 3);
  const double cap = s.scale();
  run(s, 10 * RenderScale::kWindow, 5.0);  // a tab in the background
  run(s, 10 * RenderScale::kWindow, 0.0);
  EXPECT_DOUBLE_EQ(s.scale(), cap);
  // A resize keeps the scale within the new bounds.
  run(s, 100 * RenderScale::kWindow, kLate);
  s.setTarget(720, 1280, 1);
  EXPECT_DOUBLE_EQ(s.scale(), 1.0);
}

}  // namespace
}  // namespace corral::gl
