/*
 * Measures colours for the palette rule: luminance feeds contrast, while hue and saturation feed
 * the bans on red and blue. Both bans go through near and differ only in the hue they pass.
 */
#include "content/palette_rule.h"

#include <algorithm>
#include <cmath>

#include "content/level_themes.h"

namespace corral::content {
namespace {

constexpr float kHueReach = 22.0f;  // degrees
constexpr float kSaturated = 0.4f;

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

struct Hue {
  float deg, sat;
};
Hue hueOf(Color c) {
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
  // Greys, black and white have no hue; leaving here avoids dividing by zero, and saturation 0
  // keeps near from matching them.
  if (d <= 0) return {0, 0};
  const float h = mx == c.r   ? std::fmod((c.g - c.b) / d + 6.0f, 6.0f)
                  : mx == c.g ? (c.b - c.r) / d + 2
                              : (c.r - c.g) / d + 4;
  return {h * 60.0f, d / mx};
}
bool near(Color c, float deg) {
  const Hue h = hueOf(c);
  // Hue is a circle: 350 degrees lies 340 from red one way but 10 the other, and the shorter way
  // counts.
  const float gap = std::fabs(h.deg - deg);
  return h.sat > kSaturated && std::min(gap, 360.0f - gap) < kHueReach;
}

}  // namespace

float luminance(Color c) {
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrast(Color a, Color b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

bool reddish(Color c) { return near(c, 0); }
// The hue is taken from kCollectorColor, so the ban follows a change of that colour. Now it is
// ((0.20 - 0.35) / 0.75 + 4) * 60 = 228 degrees, barring 206 to 250.
bool collectorBlue(Color c) { return near(c, hueOf(kCollectorColor).deg); }

}  // namespace corral::content
