/*
 * Draws many copies of one square in a single instanced call. The vertex array made in build
 * remembers both buffers and their layout, so draw only has to bind it, refill the instance buffer
 * and issue six vertices per instance. Build must run before draw, and again after release or
 * forget.
 */
#include "platform/gl/instanced_quad.h"

#include <algorithm>

#include "platform/gl/gl_api.h"

namespace corral::gl {

void InstancedQuad::build(float half, int vec4s, std::size_t minCapacity) {
  vec4s_ = vec4s;
  minCapacity_ = minCapacity;
  capacity_ = 0;
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  const float corners[] = {-half, -half, half, -half, half,  half,
                           -half, -half, half, half,  -half, half};
  glGenBuffers(1, &quad_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glGenBuffers(1, &instances_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // One instance is vec4s vectors of 16 bytes, so with three of them the stride is 48 and
  // attributes 1, 2 and 3 start at bytes 0, 16 and 32.
  const auto stride = static_cast<GLsizei>(16 * vec4s);
  for (int i = 0; i < vec4s; ++i) {
    const auto a = static_cast<GLuint>(1 + i);
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(static_cast<std::size_t>(16 * i)));
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
}

void InstancedQuad::release() {
  glDeleteBuffers(1, &quad_);
  glDeleteBuffers(1, &instances_);
  glDeleteVertexArrays(1, &vao_);
  forget();
}

void InstancedQuad::forget() {
  vao_ = quad_ = instances_ = 0;
  capacity_ = 0;
}

void InstancedQuad::draw(const float* data, std::size_t count) {
  const std::size_t bytes = 16 * static_cast<std::size_t>(vec4s_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  if (count > capacity_) {
    // Growing by half spares a reallocation on each small rise: with a minimum of 256, 100
    // instances reserve 256 and 300 reserve 450.
    capacity_ = std::max(count * 3 / 2, minCapacity_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * bytes), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * bytes), data);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
  glBindVertexArray(0);
}

}  // namespace corral::gl
