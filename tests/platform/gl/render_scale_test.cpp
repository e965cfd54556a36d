// The scene's resolution for the frame budget: it starts at about 1.5 Mpx, is lowered while
// frames run late down to one pixel per CSS pixel (after the contact shadows and the
// multisampling gave way) and raised again up to the drawable when they keep up; the budget
// is the display's refresh, and the drawable is never touched.
#include "platform/gl/render_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corral::gl {
namespace {

constexpr double kOnTime = 1.0 / 60;
constexpr double kLate = kOnTime * 2;

void run(RenderScale& s, int frames, double seconds) {
  for (int i = 0; i < frames; ++i) s.frame(seconds);
}

TEST(RenderScale, StartCapAndFloorFollowTheScreen) {
  struct Case {
    const char* what;
    int w, h;
    double ratio, start, floor;
  };
  const Case cases[] = {
      {"phone at ratio 3: starts at two pixels per CSS pixel", 1170, 2532, 3, 2.0 / 3, 1.0 / 3},
      {"phone at ratio 2: starts at 1.5 Mpx", 1000, 2000, 2, std::sqrt(0.75), 0.5},
      {"desktop window at ratio 1: never scaled", 720, 1280, 1, 1, 1},
      {"large desktop screen: 1.5 Mpx, below one pixel per point", 2160, 3840, 1,
       std::sqrt(1.5e6 / (2160.0 * 3840)), std::sqrt(1.5e6 / (2160.0 * 3840))},
      {"nonsense ratio reads as 1", 720, 1280, std::nan(""), 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderScale s;
    s.setTarget(c.w, c.h, c.ratio);
    EXPECT_NEAR(s.start(), c.start, 1e-9);
    EXPECT_NEAR(s.floor(), c.floor, 1e-9);
    EXPECT_DOUBLE_EQ(s.cap(), 1);  // the drawable's own size when the budget allows
    EXPECT_DOUBLE_EQ(s.scale(), s.start());
    EXPECT_LE(static_cast<double>(s.sceneWidth()) * s.sceneHeight(),
              RenderScale::kStartPixels + c.w + c.h);
  }
}

TEST(RenderScale, APagesBackingStoreHasTheDevicesPixelsUpToThreePerCssPixel) {
  struct Case {
    const char* what;
    double device, want;
  };
  const Case cases[] = {
      {"phone at ratio 3: three", 3, 3},
      {"phone at ratio 3.5: three", 3.5, 3},
      {"phone at ratio 1.5: its own", 1.5, 1.5},
      {"desktop at ratio 1: one", 1, 1},
      {"never below one", 0.5, 1},
      {"nonsense ratio: one", std::nan(""), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(RenderScale::backingRatio(c.device), c.want);
  }
}

TEST(RenderScale, LateFramesLowerItToTheFloorAndNoFurther) {
  RenderScale s;
  s.setTarget(1170, 2532, 3);
  double before = s.scale();
  EXPECT_TRUE(s.effects());
  EXPECT_TRUE(s.multisample());
  run(s, RenderScale::kWindow, kLate);
  EXPECT_FALSE(s.effects()) << "the effects give way first";
  EXPECT_TRUE(s.multisample());
  EXPECT_DOUBLE_EQ(s.scale(), before);
  run(s, RenderScale::kWindow, kLate);
  EXPECT_FALSE(s.multisample()) << "then the multisampling";
  EXPECT_DOUBLE_EQ(s.scale(), before);
  run(s, RenderScale::kWindow, kLate);
  EXPECT_LT(s.scale(), before) << "and only then the resolution";
  run(s, 100 * RenderScale::kWindow, kLate);
  EXPECT_DOUBLE_EQ(s.scale(), s.floor());
  EXPECT_EQ(s.sceneWidth(), 390);
  EXPECT_EQ(s.sceneHeight(), 844);
}

TEST(RenderScale, FramesThatKeepUpRaiseItToTheDrawableAfterAWhile) {
  RenderScale s;
  s.setTarget(1170, 2532, 3);
  run(s, 100 * RenderScale::kWindow, kLate);
  const double low = s.scale();
  run(s, RenderScale::kFirstProbe - RenderScale::kWindow, kOnTime);
  EXPECT_DOUBLE_EQ(s.scale(), low) << "one good moment is not a trend";
  // Back in the reverse order: the resolution up to the drawable, the multisampling, and
  // the effects last.
  bool sampledBelowCap = false, effectsWithoutSamples = false;
  for (int i = 0; i < 100 * RenderScale::kFirstProbe; ++i) {
    s.frame(kOnTime);
    sampledBelowCap |= s.multisample() && s.scale() < s.cap();
    effectsWithoutSamples |= s.effects() && !s.multisample();
  }
  EXPECT_FALSE(sampledBelowCap);
  EXPECT_FALSE(effectsWithoutSamples);
  EXPECT_DOUBLE_EQ(s.scale(), 1);
  EXPECT_TRUE(s.multisample());
  EXPECT_TRUE(s.effects()) << "and the effects come back, last";
  EXPECT_EQ(s.sceneWidth(), 1170);
  EXPECT_EQ(s.sceneHeight(), 2532);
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

// Frame periods as a browser gives them: the display's refresh, each frame started a little
// early or late by whatever else the thread did.
double jittered(double period, int i) {
  static constexpr double kJitter[] = {0.9, -1.3, 0.4, 1.6, -0.7, -1.1, 0.2, 1.2, -0.5, 0.6};
  return period + kJitter[i % 10] * 1e-3 * period * 60;  // about a millisecond at 60 Hz
}

TEST(RenderScale, TheBudgetIsTheDisplaysRefresh) {
  struct Case {
    const char* what;
    double first, then;  // frame periods, each for a minute
    double budget;
    bool lowered;
  };
  const Case cases[] = {
      {"60 Hz, every frame on time", 1.0 / 60, 1.0 / 60, 1.0 / 60, false},
      {"120 Hz, every frame on time", 1.0 / 120, 1.0 / 120, 1.0 / 120, false},
      {"90 Hz, every frame on time", 1.0 / 90, 1.0 / 90, 1.0 / 90, false},
      {"120 Hz, then only every other refresh", 1.0 / 120, 1.0 / 60, 1.0 / 120, true},
      {"60 Hz, then every other refresh", 1.0 / 60, 1.0 / 30, 1.0 / 60, true},
      {"no frame ever at 60: a display slower than that is late", 1.0 / 30, 1.0 / 30, 1.0 / 60,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderScale s;
    s.setTarget(1170, 2532, 3);
    const double start = s.scale();
    double lowest = start;
    for (int i = 0; i < 3600; ++i) {
      s.frame(jittered(c.first, i));
      lowest = std::min(lowest, s.scale());
    }
    for (int i = 0; i < 3600; ++i) {
      s.frame(jittered(c.then, i));
      lowest = std::min(lowest, s.scale());
    }
    EXPECT_NEAR(s.budget(), c.budget, 1e-9);
    EXPECT_EQ(lowest < start, c.lowered);
    if (!c.lowered) {
      EXPECT_DOUBLE_EQ(s.scale(), 1) << "on time: raised to the drawable";
    }
  }
}

TEST(RenderScale, AFewDroppedFramesAtTheDisplaysRateAreNotLoad) {
  RenderScale s;
  s.setTarget(1170, 2532, 3);
  const double start = s.scale();
  for (int i = 0; i < 60 * 60; ++i) s.frame(i % 15 == 7 ? 2.0 / 60 : jittered(1.0 / 60, i));
  EXPECT_GE(s.scale(), start);
}

TEST(RenderScale, StallsAndHiddenTabsAreNotLoad) {
  RenderScale s;
  s.setTarget(1170, 2532, 3);
  const double start = s.scale();
  run(s, 10 * RenderScale::kWindow, 5.0);  // a tab in the background
  run(s, 10 * RenderScale::kWindow, 0.0);
  EXPECT_DOUBLE_EQ(s.scale(), start);
  EXPECT_DOUBLE_EQ(s.budget(), 1.0 / 60);
  // A resize keeps the scale within the new bounds.
  run(s, 100 * RenderScale::kWindow, kLate);
  s.setTarget(720, 1280, 1);
  EXPECT_DOUBLE_EQ(s.scale(), 1.0);
}

}  // namespace
}  // namespace corral::gl
