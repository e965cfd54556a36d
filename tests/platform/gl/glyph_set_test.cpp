// The browser's font is cut down to glyphs.txt: every glyph the atlas bakes must be in it,
// or the page shows that symbol as a blank.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gl/font.h"

namespace corral::gl {
namespace {

std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges(const std::string& text) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item.rfind("U+", 0) != 0) continue;
    std::string body = item.substr(2);
    auto dash = body.find('-');
    std::uint32_t lo = static_cast<std::uint32_t>(std::stoul(body.substr(0, dash), nullptr, 16));
    std::uint32_t hi =
        dash == std::string::npos
            ? lo
            : static_cast<std::uint32_t>(std::stoul(body.substr(dash + 1), nullptr, 16));
    out.emplace_back(lo, hi);
  }
  return out;
}

TEST(GlyphSet, TheBrowsersFontSubsetHoldsEveryBakedGlyph) {
  std::ifstream f(CORRAL_GLYPHS_FILE);
  ASSERT_TRUE(f) << CORRAL_GLYPHS_FILE;
  std::stringstream text;
  text << f.rdbuf();
  auto set = ranges(text.str());
  ASSERT_FALSE(set.empty());
  for (std::uint32_t cp : Font::codepoints()) {
    bool in = false;
    for (auto [lo, hi] : set) in = in || (cp >= lo && cp <= hi);
    EXPECT_TRUE(in) << "U+" << std::hex << cp << " is baked but not in glyphs.txt";
  }
}

}  // namespace
}  // namespace corral::gl
