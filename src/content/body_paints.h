#pragma once
// The colours collectable bodies are painted in. A level picks two or three of them (its
// palette) for the ground of its theme: the dark ones stand out on light grounds, the light
// ones on dark grounds.

#include <cstdint>
#include <string_view>

#include "platform/ui.h"

namespace corral::content {

enum class Paint : std::uint8_t {
  // dark
  Leaf,
  Plum,
  Teal,
  Rust,
  Indigo,
  Magenta,
  Chocolate,
  Olive,
  // light
  Gold,
  Lime,
  Aqua,
  Tangerine,
  Lilac,
  Pink,
  Peach,
  None,  // ends a palette of two
};

Color paintColor(Paint p);
std::string_view paintName(Paint p);

}  // namespace corral::content
