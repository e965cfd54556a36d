#pragma once
// Removes bodies tagged "Bridge" reported inside its trigger volume.

#include <string>

#include "platform/behaviour.h"
#include "platform/physics.h"

namespace corral {

class CirclesDestroyer : public Behaviour<CirclesDestroyer> {
 public:
  static std::string className() { return "CirclesDestroyer"; }
  void onTriggerStay(Collider& other) override;
};

}  // namespace corral
