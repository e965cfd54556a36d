#pragma once
// The twenty steering classes: one template over the level number, each reading and
// writing the stage signal of its level's controller class.

#include <string>

#include "level/collector_steering.h"
#include "level/destroyer.h"
#include "level/level_table.h"
#include "platform/behaviour.h"

namespace corral {

template <int N>
class MoveGameObjectOf final : public BehaviourOn<MoveGameObjectOf<N>, CollectorSteering> {
  using Base = BehaviourOn<MoveGameObjectOf<N>, CollectorSteering>;

 public:
  static std::string className() { return std::string(levelInfo(N).steeringClass); }

  MoveGameObjectOf() : Base(DestroyerOf<N>::level, levelInfo(N).signalAfterShift()) {}
};

using MoveGameObjectWithTouch = MoveGameObjectOf<1>;
using MoveGameObject2 = MoveGameObjectOf<2>;
using MoveGameObject3 = MoveGameObjectOf<3>;
using MoveGameObject4 = MoveGameObjectOf<4>;
using MoveGameObject5 = MoveGameObjectOf<5>;
using MoveGameObject6 = MoveGameObjectOf<6>;
using MoveGameObject7 = MoveGameObjectOf<7>;
using MoveGameObject8 = MoveGameObjectOf<8>;
using MoveGameObject9 = MoveGameObjectOf<9>;
using MoveGameObject10 = MoveGameObjectOf<10>;
using MoveGameObject11 = MoveGameObjectOf<11>;
using MoveGameObject12 = MoveGameObjectOf<12>;
using MoveGameObject13 = MoveGameObjectOf<13>;
using MoveGameObject14 = MoveGameObjectOf<14>;
using MoveGameObject15 = MoveGameObjectOf<15>;
using MoveGameObject16 = MoveGameObjectOf<16>;
using MoveGameObject17 = MoveGameObjectOf<17>;
using MoveGameObject18 = MoveGameObjectOf<18>;
using MoveGameObject19 = MoveGameObjectOf<19>;
using MoveGameObject20 = MoveGameObjectOf<20>;

}  // namespace corral
