#pragma once
// The twenty level-controller classes: one template over the level number, the logic in
// LevelController, the data in the level table. Each instantiation is its own engine class
// (class name, operation table) with its own class-level stage signal `level`.

#include <cstdint>
#include <string>

#include "level/level_controller.h"
#include "level/level_table.h"
#include "platform/behaviour.h"

namespace corral {

template <int N>
class DestroyerOf final : public BehaviourOn<DestroyerOf<N>, LevelController> {
  static_assert(N >= 1 && N <= kLevelCount);
  using Base = BehaviourOn<DestroyerOf<N>, LevelController>;

 public:
  /// The stage signal: raised at each stage advance, 0 on a hostile body and whenever a
  /// controller of this class is created; the steering of the same level consumes it.
  static inline std::int32_t level = 0;

  static std::string className() { return std::string(levelInfo(N).controllerClass); }
  static void describe(ClassBuilder<DestroyerOf>& b) {
    LevelController::describeFamily(b, levelInfo(N));
  }

  DestroyerOf() : Base(levelInfo(N), level) {}
};

// The first two levels' classes by the names the tests give their stage signals.
using Destroyer = DestroyerOf<1>;
using DestroyerLevel2 = DestroyerOf<2>;

}  // namespace corral
