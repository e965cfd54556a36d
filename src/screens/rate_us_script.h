#pragma once
// The phone's back key opens the rate-us window. Off Android the escape key does nothing.

#include <string>

#include "platform/behaviour.h"
#include "screens/ui_controll_script.h"

namespace corral {

class RateUsScript : public Behaviour<RateUsScript> {
 public:
  static std::string className() { return "RateUsScript"; }

  /// The window controller whose "RateUsWindow" the back key schedules.
  Ref<UIControllScript> showRateUsMenu;

  void update() override;
};

}  // namespace corral
