/*
 * Owns the GL objects the interface is drawn with and feeds them one vertex layout, that of
 * UiVertex. build() records the layout in the vertex array and fills the font texture; for
 * drawing, prepare() sets the uniforms and bindings, upload() fills the buffer and program() picks
 * the program for a run. The capacity counts vertices and goes back to 0 with the handles, so the
 * first upload after a rebuild allocates storage again.
 */
#include "platform/gl/ui_gpu.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/mip_chain.h"

namespace corral::gl {
namespace {

constexpr GLuint kVec4s = 3;  // per vertex: position and local, shape, colour
constexpr std::size_t kVec4Bytes = 4 * sizeof(float);

// The atlas and its smaller levels as GL_R8 into the bound GL_TEXTURE_2D; zeros where the
// font could not be baked.
void uploadLevels(const Font& font) {
  int w = font.atlasWidth(), h = font.atlasHeight();
  // Declared outside the branch because `levels` may point into it until the last upload.
  std::vector<std::uint8_t> zeros;
  std::span<const std::uint8_t> levels = font.levels();
  if (levels.empty()) {
    zeros = mipChain(std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h), 0), w, h);
    levels = zeros;
  }
  // Rows are packed one byte per texel; the default alignment of 4 would misread levels whose
  // width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::size_t at = 0;
  // Levels lie one after another, largest first. An atlas of 8 by 2 is read at offsets 0 (8x2), 16
  // (4x1), 20 (2x1) and 22 (1x1).
  for (int l = 0;; ++l) {
    glTexImage2D(GL_TEXTURE_2D, l, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, levels.data() + at);
    if (w == 1 && h == 1) break;
    at += std::size_t(w) * std::size_t(h);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
}

}  // namespace

void UiGpu::build(GlFlavor flavor, const Font& font, std::string& error) {
  shapes_ = linkProgram(flavor, ShaderId::UiVertex, ShaderId::UiShapeFragment, error);
  text_ = linkProgram(flavor, ShaderId::UiVertex, ShaderId::UiTextFragment, error);
  pictures_ = linkProgram(flavor, ShaderId::UiVertex, ShaderId::UiPictureFragment, error);

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The three attributes start at bytes 0, 16 and 32 of a 48-byte vertex, so UiVertex must stay
  // twelve floats in this order. The buffer has to be bound here, since each pointer call captures
  // it.
  for (GLuint a = 0; a < kVec4s; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(a * kVec4Bytes));
  }

  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  uploadLevels(font);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void UiGpu::release() {
  // GL ignores the name 0 in these deletes, so objects that were not made do no harm.
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &fontTexture_);
  for (unsigned p : {shapes_, text_, pictures_}) glDeleteProgram(p);
  forget();
}

void UiGpu::forget() {
  shapes_ = text_ = pictures_ = 0;
  vao_ = vbo_ = fontTexture_ = 0;
  capacity_ = 0;
}

void UiGpu::prepare(Vec2 target) {
  for (unsigned p : {shapes_, text_, pictures_}) {
    // glUniform calls act on the current program, hence the switch before each one.
    glUseProgram(p);
    glUniform2f(glGetUniformLocation(p, "uScreen"), target.x, target.y);
  }
  glUseProgram(text_);
  glUniform1i(glGetUniformLocation(text_, "uFont"), kFontUnit);
  glUseProgram(pictures_);
  glUniform1i(glGetUniformLocation(pictures_, "uPicture"), kPictureUnit);
  glActiveTexture(GL_TEXTURE0 + kFontUnit);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glBindVertexArray(vao_);
}

void UiGpu::upload(const UiVertex* v, std::size_t n) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Growing by half again spares reallocations: 1000 vertices make room for 1500, so 1400 fit
  // later. The old contents are dropped, which is fine because the upload rewrites the buffer from
  // its start.
  if (n > capacity_) {
    capacity_ = n * 3 / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(UiVertex)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(UiVertex)), v);
}

unsigned UiGpu::program(UiKind kind) const {
  switch (kind) {
    case UiKind::Text:
      return text_;
    case UiKind::Picture:
      return pictures_;
    case UiKind::Shapes:
      break;
  }
  return shapes_;
}

}  // namespace corral::gl
