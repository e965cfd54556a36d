#pragma once
// Keeps the bodies of stages far ahead out of the simulation: they stay frozen (drawn, not
// simulated) until the collector comes within one stage of them. Plain physics with every
// body of the heaviest level in the world costs several times a frame's budget even asleep.

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/physics.h"

namespace corral::content {

class FieldStreamer : public Behaviour<FieldStreamer> {
 public:
  static std::string className() { return "FieldStreamer"; }

  /// The object whose position decides which stages are near.
  ObjectRef collector;
  /// Colliders of each stage (index 0: stage 1); frozen when built except the near ones.
  std::vector<std::vector<Ref<Collider>>> stages;
  /// z where the area of each stage begins (its gate zone included).
  std::vector<float> stageBegin;

  void fixedUpdate() override;

  /// Stages 1 .. this one are simulated (the last perhaps in part); the rest are frozen.
  int simulatedThrough() const { return through_; }

  /// Bodies put into the world per physics step: a count, never a time, so a seed plays the
  /// same way on any machine. Each costs its broadphase entry (a quarter of a batch of 100
  /// was the worst step of the fullest levels); the largest stage still enters in 2 s.
  static constexpr int kPerStep = 25;

 private:
  int through_ = 2;
  std::size_t next_ = 0;
};

}  // namespace corral::content
