// Render tests: real frames from the GL renderer in a window (a virtual display under CTest),
// checked at the pixels that matter; each picture is also kept as a PNG.
#include <gtest/gtest.h>

#include "render_harness.h"
#include "test_scenes.h"

namespace corral::render_test {
namespace {

TEST(LevelRender, FieldProgressAndLook) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().spawn([](Engine& e) {
    buildField(e, {.hostileEvery = 7});
    buildLevelUi(e, 4, 2);
  });
  h.run();
  h.save("level");
  EXPECT_GT(h.count({0, 0, 720, 1280}, greenish), 2000);
}

}  // namespace
}  // namespace corral::render_test
