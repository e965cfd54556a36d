// The UI's vertices and runs: one draw call per run, so what joins a run and what opens one
// decides the calls and the pictures' layers.
#include "platform/gl/ui_canvas.h"

#include <gtest/gtest.h>

#include "platform/gl/font.h"

namespace corral::gl {
namespace {

struct Canvas {
  Font font;
  UiCanvas canvas{font};
  Canvas() {
    EXPECT_TRUE(font.bake());
    canvas.begin({720, 1280});
  }
  std::vector<UiKind> kinds() {
    std::vector<UiKind> k;
    for (const UiRun& r : canvas.runs()) k.push_back(r.kind);
    return k;
  }
};

const Color kInk{1, 1, 1, 1};

TEST(UiCanvas, LikeVerticesJoinARunAndAKindOrTextureChangeOrASplitOpensOne) {
  Canvas c;
  UiCanvas& u = c.canvas;
  u.rect({10, 10, 100, 50}, 8, kInk);
  u.rect({10, 100, 100, 50}, 8, kInk);
  u.text("Play", 40, {300, 300}, kInk);
  u.text("Retry", 40, {300, 400}, kInk);
  u.rect({10, 200, 100, 50}, 8, kInk);
  u.splitNextRun(true);
  u.rect({10, 300, 100, 50}, 8, kInk);
  u.rect({10, 400, 100, 50}, 8, kInk);  // the split was taken by the run before
  u.run(UiKind::Picture, 7);
  u.run(UiKind::Picture, 7);
  u.run(UiKind::Picture, 8);
  EXPECT_EQ(c.kinds(), (std::vector<UiKind>{UiKind::Shapes, UiKind::Text, UiKind::Shapes,
                                            UiKind::Shapes, UiKind::Picture, UiKind::Picture}));
  const std::vector<UiRun>& runs = u.runs();
  for (std::size_t i = 1; i < 5; ++i) EXPECT_LT(runs[i - 1].first, runs[i].first);
  EXPECT_EQ(runs[4].first, runs[5].first);  // no picture's vertices were pushed here
  EXPECT_EQ(runs[5].texture, 8u);
}

// A shape that shows nothing lays no vertex and breaks no run; the pixels count only what
// lies on screen.
TEST(UiCanvas, InvisibleShapesLayNothingAndPixelsCountOnlyTheScreen) {
  Canvas c;
  UiCanvas& u = c.canvas;
  u.text("A", 40, {100, 100}, kInk);
  const std::size_t laid = u.vertices().size();
  u.rect({10, 10, 0, 50}, 8, kInk);
  u.rect({10, 10, 50, 50}, 8, {1, 1, 1, 0});
  u.text("", 40, {100, 100}, kInk);
  EXPECT_EQ(u.vertices().size(), laid);
  u.text("B", 40, {200, 100}, kInk);
  EXPECT_EQ(c.kinds(), std::vector<UiKind>{UiKind::Text});

  c.canvas.begin({720, 1280});
  u.rect({-500, -500, 100, 100}, 0, kInk, 0);  // wholly off screen
  EXPECT_FALSE(u.vertices().empty());
  EXPECT_EQ(u.pixels(), 0);
  u.rect({100, 100, 200, 100}, 0, kInk, 0);
  EXPECT_NEAR(static_cast<double>(u.pixels()), 200 * 100, 200 * 2 + 100 * 2 + 4);
}

}  // namespace
}  // namespace corral::gl
