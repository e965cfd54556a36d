#pragma once
// Touch steering of the collector: on each fixed step with touch 0 moving, the drag moves
// the collector in its own axes, then it is clamped into its corridor in world axes. When
// the stage signal of its level is above 0 the corridor first moves one stage forward.
//
// The fields and logic of all twenty steering classes live here once; MoveGameObjectOf<N>
// (move_game_object.h) binds them to level N's signal.

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"

namespace corral {

class CollectorSteering : public Component {
 public:
  static constexpr float kXMin = -2.87f;
  static constexpr float kXMax = 2.7f;
  /// Between the end of one corridor and the start of the next.
  static constexpr float kStageGap = 17.0f;
  static constexpr float kCorridorLength = 12.35f;

  void fixedUpdate() override;

  float corridorStart() const { return zStart; }
  float corridorEnd() const { return zEnd; }

 protected:
  CollectorSteering(std::int32_t& signal, std::int32_t signalAfterShift)
      : signal_(signal), signalAfterShift_(signalAfterShift) {}

 private:
  Vec3 pos{};
  float speed = 1.0f;  // world units per pixel of drag per second of fixed step
  float zStart = -6.16f;
  float zEnd = 6.16f;
  std::int32_t& signal_;
  std::int32_t signalAfterShift_;
};

}  // namespace corral
