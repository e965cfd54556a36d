#pragma once
// Text for the user interface: a glyph atlas of DejaVu Sans Bold and layout of UTF-8 strings
// into quads. A native build bakes the atlas with the build (font_bake_tool), so a start
// only reads it; a cross build (the page, a phone) bakes it at start-up from the font it
// embeds (the tool it builds cannot run on the build host).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace corral::gl {

struct GlyphQuad {
  float x0, y0, x1, y1;  // screen pixels, y up
  float s0, t0, s1, t1;  // atlas coordinates
};

struct FontGlyph {
  std::uint32_t codepoint;
  float x0, y0, x1, y1;  // offsets from the pen at Font::kBakedPx, y down
  float s0, t0, s1, t1;
  float advance;
};

/// A baked atlas: its texels level by level (the atlas, then each half down to 1 x 1) and its
/// glyphs sorted by codepoint.
struct FontAtlasView {
  std::span<const std::uint8_t> levels;
  std::span<const FontGlyph> glyphs;
};

class Font {
 public:
  Font() = default;
  // Its view points into its own bake: a copy would point into another font's.
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Makes the atlas ready: the one baked with the build where there is one, else bakeNow().
  /// Returns false (atlas empty) if the font data is unusable.
  bool bake();
  /// Bakes the embedded font with stb_truetype now: what the build's tool runs, and the page.
  bool bakeNow();
  /// The atlas's largest level, then every level.
  std::span<const std::uint8_t> atlas() const { return levels().first(atlasBytes()); }
  std::span<const std::uint8_t> levels() const { return view_.levels; }
  std::span<const FontGlyph> glyphs() const { return view_.glyphs; }
  int atlasWidth() const { return kAtlasW; }
  int atlasHeight() const { return kAtlasH; }

  /// Width of the text at this pixel height (cap height about 0.73 of it).
  float measure(std::string_view text, float px) const;
  /// Lays the text out with its baseline at y, left edge at x; emits one quad per glyph.
  template <class Emit>
  void layout(std::string_view text, float px, float x, float y, Emit&& emit) const;

  static constexpr float kBakedPx = 64.0f;
  static constexpr int kAtlasW = 1024, kAtlasH = 1024;
  /// Every codepoint bake() puts in the atlas.
  static std::vector<std::uint32_t> codepoints();

 private:
  const FontGlyph* find(std::uint32_t cp) const;
  std::size_t atlasBytes() const {
    return view_.levels.empty() ? 0 : std::size_t{kAtlasW} * kAtlasH;
  }
  std::vector<std::uint8_t> bakedLevels_;  // what bakeNow() made
  std::vector<FontGlyph> bakedGlyphs_;
  FontAtlasView view_;
};

/// The atlas a native build baked (the source font_bake_tool writes).
FontAtlasView builtFontAtlas();

/// Next codepoint of UTF-8 text at i (advances i); malformed bytes read as '?'.
std::uint32_t nextCodepoint(std::string_view s, std::size_t& i);

template <class Emit>
void Font::layout(std::string_view text, float px, float x, float y, Emit&& emit) const {
  const float k = px / kBakedPx;
  for (std::size_t i = 0; i < text.size();) {
    const FontGlyph* g = find(nextCodepoint(text, i));
    if (!g) g = find('?');
    if (!g) continue;
    if (g->x1 > g->x0)
      emit(GlyphQuad{x + g->x0 * k, y - g->y1 * k, x + g->x1 * k, y - g->y0 * k, g->s0, g->t1,
                     g->s1, g->t0});
    x += g->advance * k;
  }
}

}  // namespace corral::gl
