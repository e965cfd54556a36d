#include "platform/gl/font.h"

#include <algorithm>
#include <cstddef>

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace corral::gl {

extern const unsigned char kDejaVuSansBold[];
extern const std::size_t kDejaVuSansBoldSize;

namespace {
// Symbols the game may name in its texts (icons, close buttons), beyond ASCII. The browser's
// font is cut down to glyphs.txt beside this file: a symbol added here goes there too.
const int kExtra[] = {0x00D7, 0x2022, 0x2190, 0x2192, 0x21BB, 0x224B, 0x2261, 0x2605, 0x2606,
                      0x261D, 0x25B6, 0x25C0, 0x266A, 0x266B, 0x2713, 0x2715, 0x2716, 0x2764};
constexpr int kExtraCount = static_cast<int>(sizeof kExtra / sizeof kExtra[0]);
}  // namespace

bool Font::bake() {
  atlas_.assign(static_cast<std::size_t>(kAtlasW) * kAtlasH, 0);
  glyphs_.clear();
  if (kDejaVuSansBoldSize == 0) return false;
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, atlas_.data(), kAtlasW, kAtlasH, 0, 2, nullptr)) return false;
  stbtt_PackSetOversampling(&pc, 2, 2);
  std::vector<stbtt_packedchar> ascii(95), extra(kExtraCount);
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = kBakedPx;
  ranges[0].first_unicode_codepoint_in_range = 32;
  ranges[0].num_chars = 95;
  ranges[0].chardata_for_range = ascii.data();
  ranges[1].font_size = kBakedPx;
  ranges[1].array_of_unicode_codepoints = const_cast<int*>(kExtra);
  ranges[1].num_chars = kExtraCount;
  ranges[1].chardata_for_range = extra.data();
  int ok = stbtt_PackFontRanges(&pc, kDejaVuSansBold, 0, ranges, 2);
  stbtt_PackEnd(&pc);
  if (!ok) {
    atlas_.clear();
    return false;
  }
  auto add = [&](std::uint32_t cp, const stbtt_packedchar& c) {
    glyphs_.push_back({cp, c.xoff, c.yoff, c.xoff2, c.yoff2, c.x0 / float(kAtlasW),
                       c.y0 / float(kAtlasH), c.x1 / float(kAtlasW), c.y1 / float(kAtlasH),
                       c.xadvance});
  };
  for (int i = 0; i < 95; ++i)
    add(static_cast<std::uint32_t>(32 + i), ascii[static_cast<std::size_t>(i)]);
  for (int i = 0; i < kExtraCount; ++i)
    add(static_cast<std::uint32_t>(kExtra[i]), extra[static_cast<std::size_t>(i)]);
  std::sort(glyphs_.begin(), glyphs_.end(),
            [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
  return true;
}

std::vector<std::uint32_t> Font::codepoints() {
  std::vector<std::uint32_t> all;
  for (std::uint32_t c = 32; c < 127; ++c) all.push_back(c);
  for (int c : kExtra) all.push_back(static_cast<std::uint32_t>(c));
  return all;
}

const Font::Glyph* Font::find(std::uint32_t cp) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                             [](const Glyph& g, std::uint32_t c) { return g.codepoint < c; });
  return it != glyphs_.end() && it->codepoint == cp ? &*it : nullptr;
}

float Font::measure(std::string_view text, float px) const {
  float w = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Glyph* g = find(nextCodepoint(text, i));
    if (!g) g = find('?');
    if (g) w += g->advance;
  }
  return w * px / kBakedPx;
}

std::uint32_t nextCodepoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra <= 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return extra == 0 ? c : '?';
  }
  std::uint32_t cp = c & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = byte(i + static_cast<std::size_t>(k));
    if ((n >> 6) != 2) {
      i += static_cast<std::size_t>(k);
      return '?';
    }
    cp = (cp << 6) | (n & 0x3Fu);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace corral::gl
