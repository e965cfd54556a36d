#include "platform/gl/sky_pass.h"

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_program.h"

namespace corral::gl {

namespace {
constexpr int kCorners = 4;  // one strip over the screen
}  // namespace

void SkyPass::build(GlFlavor flavor, std::string& error) {
  program_ = linkProgram(flavor, ShaderId::SkyVertex, ShaderId::SkyFragment, error);
  glGenVertexArrays(1, &vao_);  // the sky needs no attributes, but core profiles want a VAO
}

void SkyPass::release() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
  forget();
}

void SkyPass::forget() { program_ = vao_ = 0; }

int SkyPass::draw(const SceneLook& look) {
  // A sky of one colour is the clear colour already.
  const Color &top = look.skyTop, &horizon = look.skyHorizon;
  if (top.r == horizon.r && top.g == horizon.g && top.b == horizon.b) return 0;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  glUniform3f(glGetUniformLocation(program_, "uTop"), look.skyTop.r, look.skyTop.g, look.skyTop.b);
  glUniform3f(glGetUniformLocation(program_, "uHorizon"), look.skyHorizon.r, look.skyHorizon.g,
              look.skyHorizon.b);
  glUniform1f(glGetUniformLocation(program_, "uFrom"), kGradientFrom);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, kCorners);
  return 1;
}

}  // namespace corral::gl
