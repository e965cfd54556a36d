#include "platform/gl/mip_chain.h"

#include <algorithm>
#include <cstddef>

namespace corral::gl {

std::vector<std::uint8_t> halveLevel(const std::vector<std::uint8_t>& level, int w, int h) {
  const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
  // A side of 1 pairs its one texel with itself; otherwise every pair lies inside the level,
  // so the rows are read straight (the atlas is a million texels).
  const std::size_t right = w > 1 ? 1 : 0;
  for (int y = 0; y < nh; ++y) {
    const std::uint8_t* top =
        level.data() + static_cast<std::size_t>(2 * y) * static_cast<std::size_t>(w);
    const std::uint8_t* bottom = h > 1 ? top + static_cast<std::size_t>(w) : top;
    std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(nw);
    for (std::size_t x = 0; x < static_cast<std::size_t>(nw); ++x) {
      const unsigned t = (top[2 * x] + top[2 * x + right] + 1u) / 2;
      const unsigned b = (bottom[2 * x] + bottom[2 * x + right] + 1u) / 2;
      row[x] = static_cast<std::uint8_t>((t + b + 1u) / 2);
    }
  }
  return out;
}

std::vector<std::uint8_t> mipChain(std::span<const std::uint8_t> base, int w, int h) {
  std::vector<std::uint8_t> all(base.begin(), base.end());
  std::vector<std::uint8_t> level(base.begin(), base.end());
  while (w > 1 || h > 1) {
    level = halveLevel(level, w, h);
    all.insert(all.end(), level.begin(), level.end());
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  return all;
}

}  // namespace corral::gl
