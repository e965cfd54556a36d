#pragma once
// Scene indices of the levels: the start menu is 0, level N is scene N.

namespace corral {

inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 20;

}  // namespace corral
