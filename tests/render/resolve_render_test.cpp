// The multisampled scene averaged by our own draw gives, byte for byte, the picture the GL's
// own resolving blit gives: a slanted triangle's edges (pixels partly covered) and the alpha
// there, which the sky behind the scene takes in when it is presented. So does the average
// and the present in one pass, where the scene has the drawable's size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/scene_target.h"
#include "render_harness.h"

namespace corral::render_test {
namespace {

GLuint shader(GLenum kind, const char* text) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  return s;
}

// A triangle across the target, its colour and alpha changing from pixel to pixel.
GLuint triangleProgram() {
  const GLuint p = glCreateProgram();
  glAttachShader(p, shader(GL_VERTEX_SHADER, R"(#version 330 core
void main() {
  const vec2 corners[3] = vec2[3](vec2(-0.9, -0.8), vec2(0.85, -0.3), vec2(-0.2, 0.93));
  gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
})"));
  glAttachShader(p, shader(GL_FRAGMENT_SHADER, R"(#version 330 core
out vec4 color;
void main() {
  color = vec4(fract(gl_FragCoord.x / 97.0), 0.7, fract(gl_FragCoord.y / 61.0),
               0.2 + 0.6 * fract(gl_FragCoord.x / 13.0));
})"));
  glLinkProgram(p);
  return p;
}

TEST(ResolveRender, TheDrawnAverageIsTheBlitsPicture) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  const int w = h.width(), ht = h.height();
  std::string error;
  const unsigned present = gl::linkProgram(gl::GlFlavor::Core33, gl::ShaderId::PresentVertex,
                                           gl::ShaderId::PresentFragment, error);
  const unsigned resolve = gl::linkProgram(gl::GlFlavor::Core33, gl::ShaderId::PresentVertex,
                                           gl::ShaderId::ResolveFragment, error);
  const unsigned together = gl::linkProgram(gl::GlFlavor::Core33, gl::ShaderId::PresentVertex,
                                            gl::ShaderId::PresentSamplesFragment, error);
  ASSERT_TRUE(error.empty()) << error;
  const GLuint triangle = triangleProgram();
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);

  // The present's program: the plain one, or the one-pass one where the target takes it.
  unsigned used = 0;
  auto picture = [&](unsigned resolveProgram, unsigned presentSamples, bool& byDraw) {
    gl::SceneTarget target;
    target.setResolveProgram(resolveProgram);
    target.setPresentSamplesProgram(presentSamples);
    EXPECT_TRUE(target.bind(w, ht, 4));
    EXPECT_EQ(target.samples(), 4);
    byDraw = target.resolvesByDraw();
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(triangle);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, ht);
    used = target.presenter(present, w, ht);
    glUseProgram(used);
    glUniform3f(glGetUniformLocation(used, "uTop"), 1.0f, 0.9f, 0.8f);
    glUniform3f(glGetUniformLocation(used, "uHorizon"), 0.0f, 0.1f, 0.2f);
    glUniform1f(glGetUniformLocation(used, "uFrom"), 0.0f);
    target.present(used, w, ht);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(ht) *
                                     4);
    glReadPixels(0, 0, w, ht, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    target.release();
    return pixels;
  };
  bool drawnByDraw = false, blittedByDraw = true, onePassByDraw = false;
  const std::vector<std::uint8_t> drawn = picture(resolve, 0, drawnByDraw);
  EXPECT_EQ(used, present);
  const std::vector<std::uint8_t> blitted = picture(0, 0, blittedByDraw);
  const std::vector<std::uint8_t> onePass = picture(resolve, together, onePassByDraw);
  EXPECT_EQ(used, together);
  EXPECT_TRUE(drawnByDraw);
  EXPECT_FALSE(blittedByDraw);
  EXPECT_TRUE(onePassByDraw);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (const auto* other : {&drawn, &onePass}) {
    ASSERT_EQ(other->size(), blitted.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < blitted.size(); ++i) differ += (*other)[i] != blitted[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u);
  }
  glDeleteVertexArrays(1, &vao);
  for (unsigned p : {present, resolve, together, static_cast<unsigned>(triangle)})
    glDeleteProgram(p);
}

}  // namespace
}  // namespace corral::render_test
