#pragma once
// The frame's side of physics: one physics step (push the scene to the backend, step, write
// back, collect trigger reports) and the dispatch of those reports to the trigger object's
// components, after the step, so nothing touches the physics world during it.

#include <vector>

#include "platform/physics.h"

namespace corral {

class Collider;
class Engine;

class PhysicsGlue {
 public:
  PhysicsGlue(Engine& e, PhysicsBackend& backend);

  Physics& physics() { return physics_; }

  /// Part of frame step 5: the physics step of `h` seconds, then its trigger reports.
  void step(float h);
  /// Delivers one report as the physics would after a step.
  void report(TriggerPhase phase, Collider& trigger, Collider& other);
  /// The scene is going: the backend forgets its bodies.
  void clear();

 private:
  void dispatch();
  void resetReports();

  Engine& engine_;
  Physics physics_;
  std::vector<TriggerReport> reports_;
};

}  // namespace corral
