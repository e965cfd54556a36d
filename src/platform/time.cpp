#include "platform/time.h"

#include <algorithm>

namespace corral {

FixedStepPlan planFixedSteps(double accumulator, double dt, double h, double maxDt) {
  dt = std::clamp(dt, 0.0, maxDt);
  if (h <= 0) return {0, 0};
  double acc = accumulator + dt;
  // A small tolerance keeps 3 frames of 1/150 s from missing the step that their sum makes.
  constexpr double kEps = 1e-9;
  int steps = 0;
  while (acc + kEps >= h) {
    acc -= h;
    ++steps;
  }
  if (acc < 0) acc = 0;
  return {steps, acc};
}

}  // namespace corral
