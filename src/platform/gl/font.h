#pragma once
// Text for the user interface: a glyph atlas baked at start-up with stb_truetype from the
// DejaVu Sans Bold font embedded in the binary, and layout of UTF-8 strings into quads.

#include <cstdint>
#include <string_view>
#include <vector>

namespace corral::gl {

struct GlyphQuad {
  float x0, y0, x1, y1;  // screen pixels, y up
  float s0, t0, s1, t1;  // atlas coordinates
};

class Font {
 public:
  /// Bakes the embedded font. Returns false (atlas empty) if the font data is unusable.
  bool bake();
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  int atlasWidth() const { return kAtlasW; }
  int atlasHeight() const { return kAtlasH; }

  /// Width of the text at this pixel height (cap height about 0.73 of it).
  float measure(std::string_view text, float px) const;
  /// Lays the text out with its baseline at y, left edge at x; emits one quad per glyph.
  template <class Emit>
  void layout(std::string_view text, float px, float x, float y, Emit&& emit) const;

  static constexpr float kBakedPx = 64.0f;
  /// Every codepoint bake() puts in the atlas.
  static std::vector<std::uint32_t> codepoints();

 private:
  struct Glyph {
    std::uint32_t codepoint;
    float x0, y0, x1, y1;  // offsets from the pen at kBakedPx, y down
    float s0, t0, s1, t1;
    float advance;
  };
  const Glyph* find(std::uint32_t cp) const;
  static constexpr int kAtlasW = 1024, kAtlasH = 1024;
  std::vector<std::uint8_t> atlas_;
  std::vector<Glyph> glyphs_;  // sorted by codepoint
};

/// Next codepoint of UTF-8 text at i (advances i); malformed bytes read as '?'.
std::uint32_t nextCodepoint(std::string_view s, std::size_t& i);

template <class Emit>
void Font::layout(std::string_view text, float px, float x, float y, Emit&& emit) const {
  const float k = px / kBakedPx;
  for (std::size_t i = 0; i < text.size();) {
    const Glyph* g = find(nextCodepoint(text, i));
    if (!g) g = find('?');
    if (!g) continue;
    if (g->x1 > g->x0)
      emit(GlyphQuad{x + g->x0 * k, y - g->y1 * k, x + g->x1 * k, y - g->y0 * k, g->s0, g->t1,
                     g->s1, g->t0});
    x += g->advance * k;
  }
}

}  // namespace corral::gl
