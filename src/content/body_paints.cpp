/*
 * Looks up the colour and the name of a Paint in one table whose rows follow the enum's order, so
 * a new paint needs its row at the same position.
 */
#include "content/body_paints.h"

#include <array>

namespace corral::content {
namespace {

struct Entry {
  std::string_view name;
  Color color;
};

// clang-format off
constexpr std::array<Entry, static_cast<std::size_t>(Paint::None)> kPaints{{
  {"leaf",      {0.08f, 0.45f, 0.20f, 1}},
  {"plum",      {0.50f, 0.22f, 0.72f, 1}},
  {"teal",      {0.00f, 0.44f, 0.46f, 1}},
  {"rust",      {0.72f, 0.36f, 0.04f, 1}},
  {"indigo",    {0.32f, 0.16f, 0.58f, 1}},
  {"magenta",   {0.76f, 0.16f, 0.60f, 1}},
  {"chocolate", {0.40f, 0.24f, 0.10f, 1}},
  {"olive",     {0.42f, 0.42f, 0.04f, 1}},
  {"gold",      {1.00f, 0.84f, 0.25f, 1}},
  {"lime",      {0.62f, 1.00f, 0.38f, 1}},
  {"aqua",      {0.40f, 0.95f, 0.92f, 1}},
  {"tangerine", {1.00f, 0.62f, 0.18f, 1}},
  {"lilac",     {0.82f, 0.68f, 1.00f, 1}},
  {"pink",      {1.00f, 0.55f, 0.82f, 1}},
  {"peach",     {1.00f, 0.76f, 0.55f, 1}},
}};
// clang-format on

const Entry& entry(Paint p) {
  const auto i = static_cast<std::size_t>(p);
  // None is 15, one past the last row, so it falls back to row 0 here: paintColor(Paint::None)
  // gives leaf's colour, while paintName answers "none" before it looks.
  return kPaints[i < kPaints.size() ? i : 0];
}

}  // namespace

Color paintColor(Paint p) { return entry(p).color; }
std::string_view paintName(Paint p) { return p == Paint::None ? "none" : entry(p).name; }

}  // namespace corral::content
