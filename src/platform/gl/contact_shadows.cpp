/*
 * Gathers four floats per accepted body into one list, then draws the whole list as instances of a
 * single quad. Drawing leaves the list as it is, so clear() has to come before the next frame's
 * bodies are added. After release() or forget() the program is 0 and draw() does nothing until
 * build() runs again.
 */
#include "platform/gl/contact_shadows.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/gl_api.h"

namespace corral::gl {

void ContactShadows::build(unsigned program) {
  program_ = program;
  quad_.build(1.0f, 1, 256);
}

void ContactShadows::release() {
  quad_.release();
  glDeleteProgram(program_);
  program_ = 0;
}

void ContactShadows::forget() {
  quad_.forget();
  program_ = 0;
}

void ContactShadows::add(const SceneLook& look, Vec3 centre, Vec3 size, Color color, bool child) {
  const float footprint = std::max(size.x, size.z), bottom = centre.y - size.y * 0.5f;
  if (!look.contactShadows || child || color.a < 0.99f || footprint > kMaxFootprint ||
      footprint <= 0 || std::fabs(bottom - look.groundY) > kContact)
    return;
  // A footprint of 1 gives a radius of 0.5 * 1.5 + 0.08 = 0.83.
  discs_.insert(discs_.end(),
                {centre.x, look.groundY, centre.z, footprint * 0.5f * kSpread + kMargin});
}

int ContactShadows::draw(const std::array<float, 16>& viewProj, Vec3 eye, const SceneLook& look) {
  const std::size_t n = count();
  if (n == 0 || program_ == 0) return 0;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha is only ever scaled down, by one minus the disc's own: offscreen it holds how much sky
  // shows through, and a shadow must cover sky as a body does.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
  // Lying on the surface under the body: pulled towards the eye so it wins over that surface.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -2.0f);
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE, viewProj.data());
  glUniform3f(glGetUniformLocation(program_, "uEye"), eye.x, eye.y, eye.z);
  glUniform2f(glGetUniformLocation(program_, "uFog"), look.fogStart, look.fogEnd);
  glUniform1f(glGetUniformLocation(program_, "uDarkness"), kDarkness);
  quad_.draw(discs_.data(), n);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  return 1;
}

}  // namespace corral::gl
