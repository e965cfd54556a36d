#pragma once
// The GL side of the user interface: its three programs (shapes, text, pictures), the vertex
// stream every UI vertex goes through and the font's atlas texture.

#include <cstddef>
#include <string>

#include "platform/gl/font.h"
#include "platform/gl/shaders.h"
#include "platform/gl/ui_canvas.h"
#include "platform/math.h"

namespace corral::gl {

class UiGpu {
 public:
  static constexpr int kFontUnit = 0, kPictureUnit = 1;  // texture units of the samplers

  /// Makes the programs, the vertex stream and the font's texture from its baked atlas, the
  /// context current; a failure goes to `error`.
  void build(GlFlavor flavor, const Font& font, std::string& error);
  /// Deletes the GL objects (or forgets them when the context died with them).
  void release();
  void forget();

  /// Every program set up for a target of this size, the font bound on its unit (the active
  /// one after), the vertex stream bound.
  void prepare(Vec2 target);
  /// Uploads the vertices to draw from, growing the stream when they do not fit.
  void upload(const UiVertex* v, std::size_t n);
  unsigned program(UiKind kind) const;

 private:
  unsigned shapes_ = 0, text_ = 0, pictures_ = 0;
  unsigned vao_ = 0, vbo_ = 0, fontTexture_ = 0;
  std::size_t capacity_ = 0;  // vertices the stream holds
};

}  // namespace corral::gl
