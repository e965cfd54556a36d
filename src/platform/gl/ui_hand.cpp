#include "platform/gl/ui_hand.h"

#include <algorithm>

namespace corral::gl {
namespace {

struct Part {
  Rect unit;  // in a box 0.8 wide and 1 high, y up
  float radius;
  bool cuff;
};

// clang-format off
constexpr std::array<Part, kHandParts> kParts{{
  {{0.02f, 0.28f, 0.26f, 0.20f}, 0.10f, false},  // thumb
  {{0.12f, 0.08f, 0.58f, 0.44f}, 0.16f, false},  // fist
  {{0.42f, 0.40f, 0.16f, 0.16f}, 0.08f, false},  // folded middle finger
  {{0.54f, 0.36f, 0.16f, 0.16f}, 0.08f, false},  // folded ring finger
  {{0.24f, 0.38f, 0.19f, 0.60f}, 0.095f, false}, // index finger, pointing up
  {{0.16f, 0.00f, 0.50f, 0.12f}, 0.03f, true},   // cuff
}};
// clang-format on

constexpr float kBoxAspect = 0.8f;  // width to height
constexpr float kOutline = 0.045f;  // of the height
constexpr Color kSkin{1.0f, 0.95f, 0.88f, 1};

}  // namespace

std::array<UiBlob, 2 * kHandParts> handBlobs(Rect r, Color ink) {
  // The outline stays inside `r` too.
  const float h = std::min(r.h, r.w / kBoxAspect) / (1 + 2 * kOutline), w = h * kBoxAspect;
  const float x0 = r.x + (r.w - w) * 0.5f, y0 = r.y + (r.h - h) * 0.5f;
  const float o = kOutline * h;
  std::array<UiBlob, 2 * kHandParts> out{};
  for (int i = 0; i < kHandParts; ++i) {
    const Part& p = kParts[static_cast<std::size_t>(i)];
    const Rect at{x0 + p.unit.x * h, y0 + p.unit.y * h, p.unit.w * h, p.unit.h * h};
    const float radius = p.radius * h;
    out[static_cast<std::size_t>(i)] = {
        {at.x - o, at.y - o, at.w + 2 * o, at.h + 2 * o}, radius + o, ink};
    const Color fill =
        p.cuff ? Color{ink.r * 0.5f + 0.35f, ink.g * 0.5f + 0.4f, ink.b * 0.5f + 0.5f, ink.a}
               : Color{kSkin.r, kSkin.g, kSkin.b, ink.a};
    out[static_cast<std::size_t>(kHandParts + i)] = {at, radius, fill};
  }
  return out;
}

}  // namespace corral::gl
