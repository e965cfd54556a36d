#pragma once
// A one-channel texture's smaller levels, made on the CPU. A driver's glGenerateMipmap is a
// blit per level, and on a software renderer those blits compile shaders: a third of the
// windowed start. The rounding is the software renderer's own (the two texels of a row
// first, then the two rows, each rounded half up), so the pictures stay as they were.

#include <cstdint>
#include <span>
#include <vector>

namespace corral::gl {

/// The next level of a w x h grid of texels, row by row; w and h are powers of two (a side
/// of 1 stays 1).
std::vector<std::uint8_t> halveLevel(const std::vector<std::uint8_t>& level, int w, int h);

/// The base (w x h) and every smaller level down to 1 x 1, one after another.
std::vector<std::uint8_t> mipChain(std::span<const std::uint8_t> base, int w, int h);

}  // namespace corral::gl
