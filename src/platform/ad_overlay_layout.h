#pragma once
// Where the advertising overlay (services.h: AdOverlay) sits on screen: the renderer draws
// it there and the window routes touches by the same rectangles.

#include <algorithm>

#include "platform/ui.h"

namespace corral {

/// UI scale of a screen: reference pixels to screen pixels, as RectTransform uses.
inline float uiScale(Vec2 screen) {
  return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
}

/// The banner strip: centred at the bottom, a margin clear of the edge.
inline Rect adBannerRect(Vec2 screen) {
  float s = uiScale(screen);
  float w = std::min(screen.x, 640.0f * s), h = 100.0f * s;
  return {(screen.x - w) * 0.5f, 24.0f * s, w, h};
}

/// The close button of a full-screen advertisement: top right, a margin clear of the edges.
inline Rect adCloseRect(Vec2 screen) {
  float s = uiScale(screen);
  float d = 96.0f * s, m = 40.0f * s;
  return {screen.x - m - d, screen.y - m - d, d, d};
}

}  // namespace corral
