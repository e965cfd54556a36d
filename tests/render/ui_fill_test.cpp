// The user interface shades few pixels beyond those it changes, and still looks as it did
// when every shape filled its whole quad: the frames match reference pictures taken then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene_registry.h"
#include "platform/ui.h"
#include "render_harness.h"
#include "test_scenes.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "platform/engine.h"
#include "platform/game_object.h"
#pragma GCC diagnostic pop

namespace corral::render_test {
namespace {

struct Case {
  const char* name;
  void (*build)(Engine&);
  int x, y;  // where the reference's top-left pixel lies in the frame (rows from the top)
};

// An opaque plate behind the user interface, its corners off screen: the pictures hold the
// UI alone, whatever the scene's passes draw.
void backdrop(Engine& e) {
  GameObject& o = e.scenes().createObject("Backdrop");
  auto& rt = o.addComponent<RectTransform>();
  rt.width = 1000;
  rt.height = 1600;
  auto& img = o.addComponent<Image>();
  img.style = ImageStyle::Plate;
  img.color = {0.55f, 0.72f, 0.93f, 1};
  img.order = -100;
}
void menu(Engine& e) { buildMenu(e, -55, 55); }
void menuOnBackdrop(Engine& e) {
  menu(e);
  backdrop(e);
}
void levelHud(Engine& e) {
  buildField(e);
  buildLevelUi(e, 4, 2);
  backdrop(e);
}

// The pictures were drawn by the renderer before it trimmed the shapes' quads: a shape drawn
// a pixel short, a hole under a plate that does not cover it whole, shows here.
TEST(UiFillRender, ButtonsSwitchesAndTheProgressBarLookAsBefore) {
  const Case cases[] = {{"menu_play_and_switch", menuOnBackdrop, 120, 495},
                        {"level_hud", levelHud, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderHarness h;
    ASSERT_TRUE(h.ok());
    h.engine().scenes().spawn(c.build);
    h.run();
    h.save(std::string("ui_") + c.name);
    const std::string path = std::string(CORRAL_RENDER_REFERENCE) + "/" + c.name + ".png";
    int w = 0, rows = 0, channels = 0;
    stbi_uc* ref = stbi_load(path.c_str(), &w, &rows, &channels, 3);
    ASSERT_NE(ref, nullptr) << "cannot read " << path;
    int off = 0, worst = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < w; ++x) {
        const stbi_uc* p = ref + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                  static_cast<std::size_t>(x)) *
                                     3;
        const Rgb got = h.at(c.x + x, c.y + y);
        const int d =
            std::max({std::abs(got.r - p[0]), std::abs(got.g - p[1]), std::abs(got.b - p[2])});
        worst = std::max(worst, d);
        if (d > 2) ++off;
      }
    stbi_image_free(ref);
    EXPECT_EQ(off, 0) << "pixels off by more than 2 of 255 (worst " << worst << ")";
  }
}

// A button over the scene, drawn as layers in its first frame: its shadow and its plate's
// edge are not shaded under the opaque face, so the fill is the changed pixels plus little
// more than the gloss and the label on the face (filling the whole quads of shadow and edge
// took 2.9 times the changed pixels). From the next frame on it is one picture of its layers,
// the same to within rounding, over little more than the changed pixels.
TEST(UiFillRender, AnOpaqueButtonShadesLittleMoreThanItChanges) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn([](Engine& e) {  // the button alone, hidden before any frame
    menu(e);
    for (const char* other : {"Title", "SoundLabel", "VibrateLabel", "SoundTrack", "VibrateTrack",
                              "SoundHandle", "VibrateHandle"})
      e.scenes().find(other)->getComponent<Image>()->setEnabled(false);
    e.scenes().find("PlayButton")->getComponent<Image>()->setShown(false);
  });
  h.run();
  Image* play = h.engine().scenes().find("PlayButton")->getComponent<Image>();
  auto frame = [&] {
    std::vector<Rgb> px;
    for (int y = 0; y < h.height(); ++y)
      for (int x = 0; x < h.width(); ++x) px.push_back(h.at(x, y));
    return px;
  };
  const std::vector<Rgb> bare = frame();
  play->setShown(true);
  h.run(1);
  const std::vector<Rgb> layers = frame();
  const gl::RenderStats first = h.renderer().stats();
  h.run(1);
  const gl::RenderStats second = h.renderer().stats();
  const std::vector<Rgb> picture = frame();
  int changed = 0, off = 0;
  for (std::size_t i = 0; i < bare.size(); ++i) {
    const Rgb a = bare[i], b = layers[i], c = picture[i];
    if (a.r != b.r || a.g != b.g || a.b != b.b) ++changed;
    if (std::max({std::abs(b.r - c.r), std::abs(b.g - c.g), std::abs(b.b - c.b)}) > 4) ++off;
  }
  ASSERT_GT(changed, 60000);        // the button, its edge, shadow and label
  EXPECT_GE(first.uiDrawCalls, 2);  // shapes, then the label's text
  EXPECT_LT(first.uiPixels, changed * 7 / 4)
      << "layers: " << first.uiPixels << " px for " << changed << " changed";
  EXPECT_EQ(second.uiDrawCalls, 1);
  EXPECT_LT(second.uiPixels, changed * 6 / 5)
      << "picture: " << second.uiPixels << " px for " << changed << " changed";
  EXPECT_EQ(off, 0) << "pixels where the picture differs from the layers";
}

}  // namespace
}  // namespace corral::render_test
