#pragma once
// Game time. The clock advances once per frame, at the frame's start; fixed steps and
// everything scheduled during the frame count from that value.

#include <cstdint>

namespace corral {

struct Time {
  double time = 0;                   // game clock, seconds
  float deltaTime = 0;               // this frame's time (capped)
  float fixedDeltaTime = 0.02f;      // length of one fixed step
  float maxDeltaTime = 1.0f / 3.0f;  // a stall never runs more than this much game time
  std::uint64_t frameCount = 0;      // frames run so far (0 during the first)
  double accumulator = 0;            // game time not yet covered by fixed steps
};

struct FixedStepPlan {
  int steps;
  double residual;
};

/// How many fixed steps of length h a frame of dt runs, given what is left from before.
/// dt is capped at maxDt first so a hitch never spirals.
FixedStepPlan planFixedSteps(double accumulator, double dt, double h, double maxDt);

}  // namespace corral
