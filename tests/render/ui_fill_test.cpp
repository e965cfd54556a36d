// The user interface shades few pixels beyond those it changes, and still looks as it did
// when every shape filled its whole quad: the frames match reference pictures taken then.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui.h"
#include "render_harness.h"
#include "test_scenes.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace corral::render_test {
namespace {

struct Case {
  const char* name;
  void (*build)(Engine&);
  int x, y;  // where the reference's top-left pixel lies in the frame (rows from the top)
};

void menu(Engine& e) { buildMenu(e, -55, 55); }
void levelHud(Engine& e) {
  buildField(e);
  buildLevelUi(e, 4, 2);
}

// The pictures were drawn by the renderer before it trimmed the shapes' quads: a shape drawn
// a pixel short, a hole under a plate that does not cover it whole, shows here.
TEST(UiFillRender, ButtonsSwitchesAndTheProgressBarLookAsBefore) {
  const Case cases[] = {{"menu_play_and_switch", menu, 120, 495}, {"level_hud", levelHud, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderHarness h;
    ASSERT_TRUE(h.ok());
    h.engine().spawn(c.build);
    h.run();
    h.save(std::string("ui_") + c.name);
    const std::string path = std::string(CORRAL_RENDER_REFERENCE) + "/" + c.name + ".png";
    int w = 0, rows = 0, channels = 0;
    stbi_uc* ref = stbi_load(path.c_str(), &w, &rows, &channels, 3);
    ASSERT_NE(ref, nullptr) << "cannot read " << path;
    int off = 0, worst = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < w; ++x) {
        const stbi_uc* p = ref + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        const Rgb got = h.at(c.x + x, c.y + y);
        const int d = std::max({std::abs(got.r - p[0]), std::abs(got.g - p[1]), std::abs(got.b - p[2])});
        worst = std::max(worst, d);
        if (d > 2) ++off;
      }
    stbi_image_free(ref);
    EXPECT_EQ(off, 0) << "pixels off by more than 2 of 255 (worst " << worst << ")";
  }
}

// A button over the scene: its shadow and its plate's edge are not shaded under the opaque
// face, so the UI's fill is the changed pixels plus little more than the gloss and the label
// on the face (filling the whole quads of shadow and edge took 2.9 times the changed pixels).
TEST(UiFillRender, AnOpaqueButtonShadesLittleMoreThanItChanges) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().spawn(menu);
  h.run();
  for (const char* other : {"Title", "SoundLabel", "VibrateLabel", "SoundTrack", "VibrateTrack", "SoundHandle", "VibrateHandle"})
    h.engine().find(other)->getComponent<Image>()->setEnabled(false);
  Image* play = h.engine().find("PlayButton")->getComponent<Image>();
  play->setShown(false);
  h.run();
  std::vector<Rgb> bare;
  for (int y = 0; y < h.height(); ++y)
    for (int x = 0; x < h.width(); ++x) bare.push_back(h.at(x, y));
  play->setShown(true);
  h.run();
  int changed = 0;
  for (int y = 0; y < h.height(); ++y)
    for (int x = 0; x < h.width(); ++x) {
      const Rgb a = bare[static_cast<std::size_t>(y * h.width() + x)], b = h.at(x, y);
      if (a.r != b.r || a.g != b.g || a.b != b.b) ++changed;
    }
  const long long fill = h.renderer().stats().uiPixels;
  ASSERT_GT(changed, 60000);  // the button, its edge, shadow and label
  EXPECT_LT(fill, changed * 7 / 4) << "fill " << fill << " px for " << changed << " changed";
}

}  // namespace
}  // namespace corral::render_test
