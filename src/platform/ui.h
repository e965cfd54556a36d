#pragma once
// The user-interface model: rectangles, images whose drawing is switched on and off, and
// buttons bound to a named operation of a component.
//
// Layout is in reference pixels of a 720 x 1280 portrait screen, scaled uniformly to the
// real screen. A root rectangle sits at its anchor (0..1 of the screen, y up) plus its local
// position; a child rectangle at its parent's centre plus its local position.

#include <cstdint>
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace corral {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size, screen pixels
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

inline constexpr float kReferenceWidth = 720.0f;
inline constexpr float kReferenceHeight = 1280.0f;

class RectTransform : public Builtin<RectTransform> {
 public:
  static std::string className() { return "RectTransform"; }
  float width = 100;
  float height = 100;
  Vec2 anchor{0.5f, 0.5f};
  /// Local position relative to the anchor (root) or the parent's centre, reference pixels.
  Vec3 localPosition{};

  /// Where it lies on a screen of the given size.
  Rect screenRect(Vec2 screen) const;
};

/// Drawing styles the renderer knows; the game names what an image is, not how it looks.
enum class ImageStyle : std::uint8_t {
  Panel,    // a window's background
  Title,    // large text
  Button,   // a pressable plate with a label
  Icon,     // a symbol on a round plate (Image::symbol) with `text` beside it, or `text` alone
  Track,    // a switch's track
  Handle,   // a switch's handle
  Segment,  // one segment of the progress bar
  Banner,   // an advertisement strip
  Plate,    // a flat rounded plate behind a row of controls
  Hand,     // a drawn hand pointing up, outlined in the image's colour (the drag hint's)
};

/// What an Icon image shows on its round plate: the content says, the renderer never guesses.
enum class IconSymbol : std::uint8_t { None, Sound, Vibration };

class Image : public Builtin<Image> {
 public:
  static std::string className() { return "Image"; }
  ImageStyle style = ImageStyle::Panel;
  Color color{};
  std::string text;
  /// An Icon's symbol (None: the text alone, written as it is), struck through when its
  /// feature is off; the text then is the state in words beside it.
  IconSymbol symbol = IconSymbol::None;
  bool symbolOff = false;
  /// Later images draw over earlier ones; ties by creation order.
  int order = 0;
  /// How much of it is drawn full, 0..1: a shown progress segment's fill, a switch track's
  /// accent (1: the feature is on). Looks only.
  float fill = 1.0f;
  /// A second, smaller line under a title (what a result window says happened). Looks only.
  std::string caption;
  /// How much a shown panel dims the whole screen behind it, 0..1 (a window's backdrop).
  /// Looks only.
  float backdrop = 0.0f;

  bool shown() const { return shown_; }
  /// Switches drawing (and, for buttons, presses) on or off. Reported as an event.
  void setShown(bool on);

 private:
  bool shown_ = true;
};

class Button : public Builtin<Button> {
 public:
  static std::string className() { return "Button"; }
  /// The component and operation a press calls at once, by name.
  Ref<Component> target;
  std::string op;
  bool interactable = true;
  /// Takes presses while the game is paused (the pause panel's buttons); others wait.
  bool whilePaused = false;
  /// With whilePaused: on a phone the back key presses it while the game is paused, the
  /// usual way out of an open panel. The back key then reaches nothing else.
  bool backKey = false;
  /// GameClock::frameClock of the last press: the press feedback runs on real frame time, so a
  /// pause (which the pause button itself starts) does not hold a button pressed.
  double lastPress = -1;
  static constexpr double kPressFeedbackSeconds = 0.15;
  /// Whether it still looks pressed at frame clock `now`.
  bool pressFeedback(double now) const {
    return lastPress >= 0 && now - lastPress < kPressFeedbackSeconds;
  }
};

}  // namespace corral
