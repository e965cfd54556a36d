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

using Destroyer = DestroyerOf<1>;
using DestroyerLevel2 = DestroyerOf<2>;
using DestroyerLevel3 = DestroyerOf<3>;
using DestroyerLevel4 = DestroyerOf<4>;
using DestroyerLevel5 = DestroyerOf<5>;
using DestroyerLevel6 = DestroyerOf<6>;
using DestroyerLevel7 = DestroyerOf<7>;
using DestroyerLevel8 = DestroyerOf<8>;
using DestroyerLevel9 = DestroyerOf<9>;
using DestroyerLevel10 = DestroyerOf<10>;
using DestroyerLevel11 = DestroyerOf<11>;
using DestroyerLevel12 = DestroyerOf<12>;
using DestroyerLevel13 = DestroyerOf<13>;
using DestroyerLevel14 = DestroyerOf<14>;
using DestroyerLevel15 = DestroyerOf<15>;
using DestroyerLevel16 = DestroyerOf<16>;
using DestroyerLevel17 = DestroyerOf<17>;
using DestroyerLevel18 = DestroyerOf<18>;
using DestroyerLevel19 = DestroyerOf<19>;
using DestroyerLevel20 = DestroyerOf<20>;

}  // namespace corral
