#include "platform/gl/mip_chain.h"

#include <algorithm>
#include <cstddef>

#include "platform/gl/gl_api.h"

namespace corral::gl {

std::vector<std::uint8_t> halveLevel(const std::vector<std::uint8_t>& level, int w, int h) {
  const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
  auto at = [&](int x, int y) -> unsigned {
    return level[static_cast<std::size_t>(std::min(y, h - 1)) * static_cast<std::size_t>(w) +
                 static_cast<std::size_t>(std::min(x, w - 1))];
  };
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x) {
      const unsigned top = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + 1) / 2;
      const unsigned bottom = (at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 1) / 2;
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) +
          static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((top + bottom + 1) / 2);
    }
  return out;
}

void uploadR8WithMips(const std::vector<std::uint8_t>& base, int w, int h) {
  std::vector<std::uint8_t> level =
      base.empty()
          ? std::vector<std::uint8_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
          : base;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int l = 0;; ++l) {
    glTexImage2D(GL_TEXTURE_2D, l, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
    if (w == 1 && h == 1) break;
    level = halveLevel(level, w, h);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
}

}  // namespace corral::gl
