#pragma once
// Column-major 4x4 matrices for the camera (GL's layout).

#include <array>
#include <cmath>

#include "platform/math.h"

namespace corral::gl {

struct Mat4 {
  std::array<float, 16> m{};  // m[col * 4 + row]
  float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(rr, k) * b.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
};

/// Perspective projection, vertical field of view in degrees.
inline Mat4 perspective(float fovYDeg, float aspect, float nearP, float farP) {
  float f = 1.0f / std::tan(fovYDeg * 3.14159265f / 360.0f);
  Mat4 p;
  p.at(0, 0) = f / aspect;
  p.at(1, 1) = f;
  p.at(2, 2) = (farP + nearP) / (nearP - farP);
  p.at(2, 3) = 2.0f * farP * nearP / (nearP - farP);
  p.at(3, 2) = -1.0f;
  return p;
}

/// View matrix of a camera at `eye` turned by `rot`; the camera looks along its own +z with
/// +y up and +x to the right of the screen, as the game's world is laid out.
inline Mat4 cameraView(Vec3 eye, Quat rot) {
  Vec3 r = rot.rotate({1, 0, 0}), u = rot.rotate({0, 1, 0}), f = rot.rotate({0, 0, 1});
  Mat4 v;
  const Vec3 rows[3] = {r, u, -f};
  for (int i = 0; i < 3; ++i) {
    v.at(i, 0) = rows[i].x;
    v.at(i, 1) = rows[i].y;
    v.at(i, 2) = rows[i].z;
    v.at(i, 3) = -dot(rows[i], eye);
  }
  v.at(3, 3) = 1.0f;
  return v;
}

/// The six planes (a, b, c, d with a*x + b*y + c*z + d >= 0 inside) of a view-projection.
struct Frustum {
  std::array<std::array<float, 4>, 6> planes{};

  static Frustum of(const Mat4& vp) {
    Frustum f;
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) {
        auto& p = f.planes[static_cast<std::size_t>(i * 2 + s)];
        float sign = s == 0 ? 1.0f : -1.0f;
        for (int c = 0; c < 4; ++c)
          p[static_cast<std::size_t>(c)] = vp.at(3, c) + sign * vp.at(i, c);
        float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (n > 0)
          for (float& x : p) x /= n;
      }
    return f;
  }
  /// False only when the box lies wholly behind a plane: then so does every sphere inside it.
  bool seesBox(Vec3 lo, Vec3 hi) const {
    for (const auto& p : planes) {
      const float x = p[0] >= 0 ? hi.x : lo.x, y = p[1] >= 0 ? hi.y : lo.y,
                  z = p[2] >= 0 ? hi.z : lo.z;
      if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0) return false;
    }
    return true;
  }
  bool seesSphere(Vec3 c, float radius) const {
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
  }
};

}  // namespace corral::gl
