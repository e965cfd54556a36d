/*
 * Checks the level design table and the colour maths behind its palettes. The real table must
 * yield no faults; then copies of it are damaged one rule at a time, and the checker must report
 * the matching fault, which shows that a clean result means something. The last test pins contrast
 * and hue classification to known colours.
 */
#include "content/look_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "content/palette_rule.h"

namespace corral::content {
namespace {

TEST(LookRules, EveryLevelDesignKeepsThem) {
  for (const std::string& fault : lookFaults(levelDesigns())) ADD_FAILURE() << fault;
}

TEST(LookRules, EachBrokenRuleIsNamed) {
  struct Case {
    const char* fault;
    std::function<void(std::vector<LevelDesign>&)> breakIt;
  };
  const Case cases[] = {
      {"levels 1 and 5 share theme", [](auto& r) { r[4].theme = r[0].theme; }},
      // Level 3's desert takes level 1's dark main colour well: only the spacing is broken.
      {"levels 1 and 3 share main colour", [](auto& r) { r[2].palette[0] = r[0].palette[0]; }},
      {"levels 1 and 20 open alike",
       [](auto& r) {
         r[19].theme = r[0].theme;
         r[19].looks[0].pattern = r[0].looks[0].pattern;
         r[19].shapes[0] = r[0].shapes[0];
       }},
      {"level 1: gold on day ground", [](auto& r) { r[0].palette[1] = Paint::Gold; }},
      {"twice in the palette",
       [](auto& r) {
         r[0].palette = {Paint::Leaf, Paint::Leaf, Paint::None};
       }},
      {"fewer than two paints",
       [](auto& r) {
         // None marks an empty slot, so this palette counts as one paint.
         r[0].palette = {Paint::Leaf, Paint::None, Paint::None};
       }},
      {"themes, fewer than",
       [](auto& r) {
         // Rows 0 to 5 keep their own theme and row 6 takes row 0's, so at most six themes remain.
         for (std::size_t i = 0; i < r.size(); ++i) r[i].theme = r[i % 6].theme;
       }},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps one case's damage out of the next.
    std::vector<LevelDesign> rows(levelDesigns().begin(), levelDesigns().end());
    c.breakIt(rows);
    bool found = false;
    // One edit may break several rules, so extra faults are accepted.
    for (const std::string& fault : lookFaults(rows))
      found = found || fault.find(c.fault) != std::string::npos;
    EXPECT_TRUE(found) << c.fault;
  }
}

TEST(PaletteRule, ContrastAndHues) {
  const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
  EXPECT_NEAR(contrast(black, white), 21.0f, 0.01f);
  EXPECT_NEAR(contrast(white, black), 21.0f, 0.01f);
  EXPECT_NEAR(contrast(kCollectorColor, kCollectorColor), 1.0f, 1e-6f);
  // sRGB's mid grey is linear 0.214: 5.28 : 1 on black (on the gamma values it would be 11).
  EXPECT_NEAR(contrast({0.5f, 0.5f, 0.5f, 1}, black), 5.28f, 0.02f);
  EXPECT_TRUE(reddish(kHostileSpikeColor));
  // Hue is 60 * (0.1 - 0.25) / 0.8 = -11.25, or 348.75 degrees.
  EXPECT_TRUE(reddish({0.9f, 0.1f, 0.25f, 1}));    // a crimson past zero degrees
  EXPECT_FALSE(reddish({1.0f, 0.62f, 0.18f, 1}));  // tangerine
  EXPECT_FALSE(reddish({0.9f, 0.8f, 0.8f, 1}));    // pale: not saturated
  EXPECT_TRUE(collectorBlue(kCollectorColor));
  EXPECT_TRUE(collectorBlue({0.1f, 0.2f, 0.7f, 1}));
  // Hue about 177 degrees; the plum below is about 274, so they bracket the blue accepted above at
  // 230.
  EXPECT_FALSE(collectorBlue({0.40f, 0.95f, 0.92f, 1}));  // aqua
  EXPECT_FALSE(collectorBlue({0.50f, 0.22f, 0.72f, 1}));  // plum
}

}  // namespace
}  // namespace corral::content
