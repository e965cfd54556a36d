/*
 * Decodes UTF-8 text one codepoint at a time, finds each in the glyph table and sums the advances.
 * The lookup is a binary search, so the table must be sorted by codepoint. A codepoint without a
 * glyph is measured as '?', as layout() draws it, which keeps measured and drawn widths equal.
 */
#include "platform/gl/font.h"

#include <algorithm>
#include <cstddef>

namespace corral::gl {
namespace {
// Symbols the game may name in its texts (icons, close buttons), beyond ASCII. The browser's
// font is cut down to glyphs.txt beside this file: a symbol added here goes there too.
const std::uint32_t kExtra[] = {0x00D7, 0x2022, 0x2190, 0x2192, 0x21BB, 0x224B,
                                0x2261, 0x2605, 0x2606, 0x261D, 0x25B6, 0x25C0,
                                0x266A, 0x266B, 0x2713, 0x2715, 0x2716, 0x2764};
}  // namespace

std::vector<std::uint32_t> Font::codepoints() {
  std::vector<std::uint32_t> all;
  for (std::uint32_t c = 32; c < 127; ++c) all.push_back(c);
  for (std::uint32_t c : kExtra) all.push_back(c);
  return all;
}

const FontGlyph* Font::find(std::uint32_t cp) const {
  auto it = std::lower_bound(view_.glyphs.begin(), view_.glyphs.end(), cp,
                             [](const FontGlyph& g, std::uint32_t c) { return g.codepoint < c; });
  return it != view_.glyphs.end() && it->codepoint == cp ? &*it : nullptr;
}

float Font::measure(std::string_view text, float px) const {
  float w = 0;
  for (std::size_t i = 0; i < text.size();) {
    const FontGlyph* g = find(nextCodepoint(text, i));
    if (!g) g = find('?');
    if (g) w += g->advance;
  }
  return w * px / kBakedPx;
}

std::uint32_t nextCodepoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // A stray continuation byte, or a sequence cut off by the end of the text, uses up one byte, so
  // the caller's loop still moves on.
  if (extra <= 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return extra == 0 ? c : '?';
  }
  // Keeps the lead byte's payload bits: E2 98 85 starts as 2, becomes 0x98, then 0x2605.
  std::uint32_t cp = c & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = byte(i + static_cast<std::size_t>(k));
    if ((n >> 6) != 2) {
      // Stops on the byte that broke the sequence without consuming it, so it is decoded next as a
      // start of its own.
      i += static_cast<std::size_t>(k);
      return '?';
    }
    cp = (cp << 6) | (n & 0x3Fu);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace corral::gl
