/*
 * Moves game time by a clamped dt and splits it into fixed steps; advance must come first, since
 * takeFixedSteps reads the deltaTime it sets.
 */
#include "platform/game_clock.h"

#include <algorithm>

namespace corral {

void GameClock::advance(float dt) {
  const double capped =
      std::clamp(static_cast<double>(dt), 0.0, static_cast<double>(time_.maxDeltaTime));
  time_.deltaTime = static_cast<float>(capped);
  time_.time += capped;
}

int GameClock::takeFixedSteps() {
  const FixedStepPlan plan =
      planFixedSteps(time_.accumulator, time_.deltaTime, time_.fixedDeltaTime, time_.maxDeltaTime);
  time_.accumulator = plan.residual;
  return plan.steps;
}

bool GameClock::hold(PauseReason r, bool on) {
  // Each reason is a bit, so holding one twice or releasing one not held changes nothing and
  // returns false.
  const auto reasons = static_cast<std::uint8_t>(on ? (reasons_ | bit(r)) : (reasons_ & ~bit(r)));
  if (reasons == reasons_) return false;
  reasons_ = reasons;
  return true;
}

}  // namespace corral
