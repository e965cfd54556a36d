#pragma once
// Colour and rectangle helpers the UI's drawing shares (image styles, the ad overlay).

#include "platform/math.h"
#include "platform/ui.h"

namespace corral::gl {

// A feature that is on: green, never the collector's blue.
inline constexpr Color kSwitchOn{0.2f, 0.74f, 0.42f, 1};

inline Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
// Perceived brightness: dark plates get light labels.
inline float luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

inline Rect inset(Rect r, float d) { return {r.x + d, r.y + d, r.w - 2 * d, r.h - 2 * d}; }
inline Rect shifted(Rect r, float dx, float dy) { return {r.x + dx, r.y + dy, r.w, r.h}; }
inline Rect scaledAbout(Rect r, float k) {
  Vec2 c = r.center();
  return {c.x - r.w * k * 0.5f, c.y - r.h * k * 0.5f, r.w * k, r.h * k};
}

}  // namespace corral::gl
