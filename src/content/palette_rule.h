#pragma once
// The palette rule every scene keeps: red belongs to hostile bodies alone, the collector's blue
// to the collector alone, and whatever must be seen stands out from its ground by a luminance
// contrast of at least 3 : 1, as asked of non-text elements on a screen.

#include "platform/ui.h"

namespace corral::content {

inline constexpr float kMinContrast = 3.0f;

/// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
float luminance(Color c);
/// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
float contrast(Color a, Color b);
/// A saturated colour within 22 degrees of hue of red.
bool reddish(Color c);
/// A saturated colour within 22 degrees of hue of the collector's blue.
bool collectorBlue(Color c);

}  // namespace corral::content
