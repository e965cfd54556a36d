#include "platform/gl/contact_shadows.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/gl_api.h"

namespace corral::gl {

void ContactShadows::build(unsigned program) {
  program_ = program;
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenBuffers(1, &quad_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glGenBuffers(1, &instances_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
  glVertexAttribDivisor(1, 1);
  glBindVertexArray(0);
  capacity_ = 0;
}

void ContactShadows::release() {
  glDeleteBuffers(1, &quad_);
  glDeleteBuffers(1, &instances_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
  forget();
}

void ContactShadows::forget() {
  program_ = vao_ = quad_ = instances_ = 0;
  capacity_ = 0;
}

void ContactShadows::add(const SceneLook& look, Vec3 centre, Vec3 size, Color color, bool child) {
  const float footprint = std::max(size.x, size.z), bottom = centre.y - size.y * 0.5f;
  if (!look.contactShadows || child || color.a < 0.99f || footprint > kMaxFootprint ||
      footprint <= 0 || std::fabs(bottom - look.groundY) > kContact)
    return;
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
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Lying on the surface under the body: pulled towards the eye so it wins over that surface.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -2.0f);
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE, viewProj.data());
  glUniform3f(glGetUniformLocation(program_, "uEye"), eye.x, eye.y, eye.z);
  glUniform2f(glGetUniformLocation(program_, "uFog"), look.fogStart, look.fogEnd);
  glUniform1f(glGetUniformLocation(program_, "uDarkness"), kDarkness);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  if (n > capacity_) {
    capacity_ = std::max<std::size_t>(n * 3 / 2, 256);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * 16), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * 16), discs_.data());
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(n));
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  return 1;
}

}  // namespace corral::gl
