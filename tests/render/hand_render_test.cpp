// The drag hint's hand is drawn, not a glyph: an outlined shape inside its rectangle, its
// finger the highest part, pointing up.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"
#include "render_harness.h"

namespace corral::render_test {
namespace {

TEST(HandRender, AnOutlinedHandPointingUpInsideItsRectangle) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  const Rect box{0, 0, 112, 140};  // centred on the screen's middle
  h.engine().scenes().spawn([&](Engine& e) {
    GameObject& back = e.scenes().createObject("Backdrop");
    auto& brt = back.addComponent<RectTransform>();
    brt.width = 1000;
    brt.height = 1600;
    auto& bi = back.addComponent<Image>();
    bi.style = ImageStyle::Plate;
    bi.color = {0.3f, 0.6f, 0.3f, 1};
    bi.order = -1;
    GameObject& o = e.scenes().createObject("Hand");
    auto& rt = o.addComponent<RectTransform>();
    rt.width = box.w;
    rt.height = box.h;
    auto& img = o.addComponent<Image>();
    img.style = ImageStyle::Hand;
    img.color = {0.12f, 0.16f, 0.36f, 1};
  });
  h.run();
  h.save("hand");
  const Vec2 mid{static_cast<float>(h.width()) * 0.5f, static_cast<float>(h.height()) * 0.5f};
  const Rect r{mid.x - box.w * 0.5f, mid.y - box.h * 0.5f, box.w, box.h};
  auto skin = [](Rgb c) { return c.r > 225 && c.g > 210 && c.b > 190; };
  auto ink = [](Rgb c) { return c.r < 60 && c.g < 70 && c.b > 60 && c.b < 130; };
  auto backdrop = [](Rgb c) { return close(c, {77, 153, 77}, 12); };
  const int skinIn = h.count(r, skin), inkIn = h.count(r, ink);
  EXPECT_GT(skinIn, static_cast<int>(box.w * box.h * 0.2f));
  EXPECT_GT(inkIn, static_cast<int>(box.w * box.h * 0.05f));
  // Nothing of it beyond its rectangle (a pixel of soft edge aside).
  const Rect around{r.x - 40, r.y - 40, r.w + 80, r.h + 80};
  EXPECT_EQ(h.count(around, skin), skinIn);
  EXPECT_EQ(h.count(around, [&](Rgb c) { return !backdrop(c); }),
            h.count(Rect{r.x - 2, r.y - 2, r.w + 4, r.h + 4}, [&](Rgb c) { return !backdrop(c); }));
  // The finger: the top fifth holds a narrow column of skin left of the middle, nothing wide.
  const Rect top{r.x, r.y + r.h * 0.8f, r.w, r.h * 0.15f};
  const int fingerSkin = h.count(top, skin);
  EXPECT_GT(fingerSkin, 0);
  EXPECT_LT(fingerSkin, static_cast<int>(top.w * top.h * 0.35f));
  EXPECT_EQ(h.count(Rect{r.x + r.w * 0.6f, top.y, r.w * 0.4f, top.h}, skin), 0);
}

}  // namespace
}  // namespace corral::render_test
