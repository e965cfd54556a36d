#pragma once
// The first level tells a new player what to do: "drag to steer" with a hand swiping under
// it, until their first drag. Shown only on level 1 and only while it has never been won,
// which the stored resume level tells (it is 1, or absent, until level 1 is first won).

#include <string>

#include "platform/behaviour.h"
#include "platform/ui.h"

namespace corral {

class DragHint : public Behaviour<DragHint> {
 public:
  static std::string className() { return "DragHint"; }

  Ref<Image> label;
  Ref<Image> hand;
  /// Where the hand's swipe is centred (its rectangle's local position at start).
  Vec3 handHome{};

  void start() override;
  void update() override;
  bool showing() const { return showing_; }

  static constexpr int kFirstLevel = 1;
  static constexpr float kSwipeSeconds = 1.6f;  // one swipe left and back
  static constexpr float kSwipeWidth = 110.0f;  // reference pixels each side

 private:
  void show(bool on);
  bool showing_ = false;
};

}  // namespace corral
