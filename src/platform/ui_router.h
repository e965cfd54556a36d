#pragma once
// Input and the routing of presses to buttons: taps that began and ended on one button press
// it, the topmost shown one under the finger; while paused only buttons marked whilePaused
// take a press, and on a phone the back key presses the shown one marked backKey.

#include "platform/input.h"
#include "platform/math.h"

namespace corral {

class Button;
class Engine;

class UiRouter {
 public:
  explicit UiRouter(Engine& e) : engine_(e) {}

  Input& input() { return input_; }
  const Input& input() const { return input_; }

  /// A press at a screen position: the topmost shown button under it is called.
  bool pressAt(Vec2 screenPos);
  /// The back key while paused: the topmost shown button marked backKey is called.
  bool pressBack();

 private:
  friend class Engine;

  /// Frame step 3 (and a paused frame): presses for the taps that ended this frame.
  void dispatchTaps();
  bool press(Button* b);
  Button* buttonAt(Vec2 pos) const;

  Engine& engine_;
  Input input_;
};

}  // namespace corral
