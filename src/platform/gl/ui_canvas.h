#pragma once
// The user interface's vertices for one frame, in drawing order, and the primitives that lay
// them: rounded rectangles with soft edges, their shadows, text. Consecutive vertices of one
// kind form a run, which the UI pass draws in one call. Screen pixels, y up.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/gl/font.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace corral::gl {

struct UiVertex {
  float x, y, lx, ly;          // on screen; relative to the shape's centre, or a glyph's uv
  float hx, hy, radius, soft;  // the shape's half size, corner radius, edge softness
  float r, g, b, a;
};
enum class UiKind { Shapes, Text, Picture };
struct UiRun {  // consecutive UI vertices drawn by one program, in drawing order
  UiKind kind;
  std::size_t first;
  unsigned texture = 0;  // a picture's
};

class UiCanvas {
 public:
  explicit UiCanvas(const Font& font);
  /// Empties it for a frame on a screen of this size.
  void begin(Vec2 screen);
  Vec2 screen() const { return screen_; }
  const Font& font() const { return font_; }

  /// `hidden` is an area an opaque plate drawn later covers whole: the quad leaves it out, since
  /// nothing drawn there would show.
  void rect(Rect r, float radius, Color c, float soft = 1.0f, Rect hidden = {});
  /// A soft shadow under `r`, `spread` pixels wide, a little below it.
  void shadow(Rect r, float radius, float spread, float alpha, Rect hidden = {});
  /// Text centred on `centre`, `px` pixels high, shrunk to fit `maxWidth` when one is given.
  void text(std::string_view s, float px, Vec2 centre, Color c, float maxWidth = 0);
  /// The kind of the vertices pushed next (a picture's with its texture).
  void run(UiKind kind, unsigned texture = 0);
  /// Whether the next vertices start a run of their own, whatever came before.
  void splitNextRun(bool split) { splitRun_ = split; }

  std::vector<UiVertex>& vertices() { return vertices_; }
  const std::vector<UiVertex>& vertices() const { return vertices_; }
  std::vector<UiRun>& runs() { return runs_; }
  const std::vector<UiRun>& runs() const { return runs_; }
  /// The area of the quads laid on screen so far (their fill, blended), pixels.
  long long pixels() const { return pixels_; }
  void setPixels(long long pixels) { pixels_ = pixels; }

 private:
  const Font& font_;
  Vec2 screen_{};
  std::vector<UiVertex> vertices_;
  std::vector<UiRun> runs_;
  long long pixels_ = 0;
  bool splitRun_ = false;
};

}  // namespace corral::gl
