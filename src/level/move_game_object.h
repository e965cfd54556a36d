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

}  // namespace corral
