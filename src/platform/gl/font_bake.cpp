// The atlas baked from the embedded font with stb_truetype: run by the build's tool for a
// native build, and at start-up by the page.
#include <algorithm>
#include <cstddef>

#include "platform/gl/font.h"
#include "platform/gl/mip_chain.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace corral::gl {

extern const unsigned char kDejaVuSansBold[];
extern const std::size_t kDejaVuSansBoldSize;

bool Font::bakeNow() {
  // The view goes first because it may point into the vectors cleared below; a bake that fails
  // then leaves an empty atlas.
  view_ = {};
  bakedLevels_.clear();
  bakedGlyphs_.clear();
  if (kDejaVuSansBoldSize == 0) return false;
  std::vector<std::uint8_t> atlas(std::size_t{kAtlasW} * kAtlasH, 0);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, atlas.data(), kAtlasW, kAtlasH, 0, 2, nullptr)) return false;
  stbtt_PackSetOversampling(&pc, 2, 2);
  std::vector<int> extra;
  // Codepoints 32 to 126 are packed as one run of 95, so only those beyond it are listed here. The
  // run's start and length must stay in step with codepoints().
  for (std::uint32_t cp : codepoints())
    if (cp >= 127) extra.push_back(static_cast<int>(cp));
  std::vector<stbtt_packedchar> asciiChars(95), extraChars(extra.size());
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = kBakedPx;
  ranges[0].first_unicode_codepoint_in_range = 32;
  ranges[0].num_chars = 95;
  ranges[0].chardata_for_range = asciiChars.data();
  ranges[1].font_size = kBakedPx;
  ranges[1].array_of_unicode_codepoints = extra.data();
  ranges[1].num_chars = static_cast<int>(extra.size());
  ranges[1].chardata_for_range = extraChars.data();
  // Zero when any glyph found no room in the atlas, which fails the whole bake.
  const int ok = stbtt_PackFontRanges(&pc, kDejaVuSansBold, 0, ranges, 2);
  stbtt_PackEnd(&pc);
  if (!ok) return false;
  auto add = [&](std::uint32_t cp, const stbtt_packedchar& c) {
    // Offsets stay in pixels at kBakedPx, while atlas positions become fractions: texel 512 of
    // 1024 is 0.5.
    bakedGlyphs_.push_back({cp, c.xoff, c.yoff, c.xoff2, c.yoff2, c.x0 / float(kAtlasW),
                            c.y0 / float(kAtlasH), c.x1 / float(kAtlasW), c.y1 / float(kAtlasH),
                            c.xadvance});
  };
  for (std::size_t i = 0; i < asciiChars.size(); ++i)
    add(static_cast<std::uint32_t>(32 + i), asciiChars[i]);
  for (std::size_t i = 0; i < extra.size(); ++i)
    add(static_cast<std::uint32_t>(extra[i]), extraChars[i]);
  // find() needs ascending codepoints, and the extra symbols are not listed that way: 0x25B6 comes
  // after 0x261D.
  std::sort(bakedGlyphs_.begin(), bakedGlyphs_.end(),
            [](const FontGlyph& a, const FontGlyph& b) { return a.codepoint < b.codepoint; });
  bakedLevels_ = mipChain(atlas, kAtlasW, kAtlasH);
  // Set last, once both vectors are final, since the spans point into their storage and a later
  // reallocation would leave them dangling.
  view_ = {bakedLevels_, bakedGlyphs_};
  return true;
}

}  // namespace corral::gl
