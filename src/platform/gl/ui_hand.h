#pragma once
// The drag hint's hand, drawn from rounded rectangles: a fist with its index finger pointing
// up, its thumb at the left and a cuff below. Every part's outline is laid first and the
// fills over them, so the union of the parts gets one outline.

#include <array>

#include "platform/ui.h"

namespace corral::gl {

struct UiBlob {
  Rect r;
  float radius;
  Color color;
};

inline constexpr int kHandParts = 6;

/// The blobs to draw in order for a hand filling `r` (kept upright: 4 wide to 5 high, centred),
/// outlined in `ink`, its skin light. `ink`'s alpha fades the whole hand.
std::array<UiBlob, 2 * kHandParts> handBlobs(Rect r, Color ink);

}  // namespace corral::gl
