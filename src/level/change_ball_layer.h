#pragma once
// Puts a body tagged "Player" on LayerOnEnter when it enters the trigger volume and on
// LayerOnExit when it leaves; the layer collision settings decide what that changes.

#include <cstdint>
#include <string>

#include "platform/behaviour.h"
#include "platform/physics.h"

namespace corral {

class ChangeBallLayer : public Behaviour<ChangeBallLayer> {
 public:
  static std::string className() { return "ChangeBallLayer"; }

  std::int32_t LayerOnEnter = 0;
  std::int32_t LayerOnExit = 0;

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace corral
