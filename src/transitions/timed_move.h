#pragma once
// The timed move and the target lookup shared by the four stage-transition classes.
//
// A timed move glides one object from where it stands to one of twenty target slots over a
// duration. Step by step (Calls::startRoutine runs the first step inside the start call):
//   first step:  S = the object's world position, t = 0, then write
//   later steps: t += frame time / duration; t not below 1 (or NaN) ends without a write
//   write:       the hook runs, then the object's world position becomes lerp(S, target, t)
// The object never lands on the target: the last write uses the largest factor below 1.
//
// Several moves on one object do not coordinate; each writes at every step, so the write that
// stands in a frame is the one stepped last. Stepping order (engine.h, step 7): once per frame,
// after every `update`, routines step in the order they entered the running list, and a
// routine enters it when its first step (run inside the start call) returns. So a routine
// started later writes later, a routine started during the pass is not stepped again in that
// frame, and a routine started inside another's first step comes before that other one.
// For the ground change (routine G, camera moves C1, C2, … started by G's steps 1, 2, …):
//   list after the start call:  C1, G            (C1 began inside G's first step)
//   frame n:  C1 … steps, then G (which starts C(n+1): it writes the camera where it stands),
//             then C2 … Cn; the camera keeps the write of Cn, the one started a frame earlier
//             (in frame 1, G's fresh C2 writes last: the camera stays on C1's write).
// The collector's LerpPlayer glide, started 2 s before G, steps before G, so G's write stands.

#include <array>
#include <string>
#include <string_view>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/routine.h"
#include "platform/scene_registry.h"
#include "platform/time.h"

namespace corral {

inline constexpr int kTargetSlots = 20;
using TargetSlots = std::array<Vec3, kTargetSlots>;

/// Name of the marker of slot k (1-based): the base alone for k = 1, else base + (k - 1).
std::string markerName(std::string_view base, int k);

/// Copies the world position of each slot's marker, once; a missing marker leaves its slot
/// as it was ((0, 0, 0) on a fresh component).
void lookupTargets(const SceneRegistry& scenes, std::string_view base, TargetSlots& slots);

/// The twenty routine names base + 1 … base + 20, built once per base name by the caller and
/// kept, so that starting a routine by name in a step needs no string building.
std::array<std::string, kTargetSlots> routineNames(std::string_view base);

/// One timed move of `object` to `target`. `duration` is read at every step (the scene's
/// field, live); `beforeWrite` runs at each writing step before the position is written.
template <class BeforeWrite>
Routine timedMove(GameObject& object, Vec3 target, const float& duration, const Time& time,
                  BeforeWrite beforeWrite) {
  const Vec3 start = object.position();
  float t = 0.0f;
  for (;;) {
    beforeWrite();
    object.setPosition(lerp(start, target, t));
    co_await nextFrame();
    t += time.deltaTime / duration;
    if (!(t < 1.0f)) co_return;
  }
}

/// Base of a timed-move component class T. T provides
///   static constexpr std::string_view kMarkerBase;   // "PlayerLerpPosition", …
///   static constexpr std::string_view kRoutineBase;  // "LerpPlayer", …
///   const float& duration() const;                   // its scene-set duration field
/// and may provide `void beforeWrite(int k)` (run before each write of routine k).
/// Routines k = 1 … 20 are registered under kRoutineBase + k, all on one body.
template <class T>
class TimedMover : public Behaviour<T> {
 public:
  static void describe(ClassBuilder<T>& b) {
    const auto names = routineNames(T::kRoutineBase);
    for (int k = 1; k <= kTargetSlots; ++k)
      b.routine(names[static_cast<std::size_t>(k - 1)], [k](T& c) { return c.move(k); });
  }

  /// The target lookup, once before the first frame.
  void start() override { lookupTargets(this->engine().scenes(), T::kMarkerBase, slots_); }

  /// Target slot k (1-based).
  Vec3 slot(int k) const { return slots_[static_cast<std::size_t>(k - 1)]; }

  /// Routine k: the timed move of this component's object to slot k.
  Routine move(int k) {
    T& self = static_cast<T&>(*this);
    return timedMove(this->gameObject(), slot(k), self.duration(), this->engine().clock().time(),
                     [&self, k] { self.beforeWrite(k); });
  }

  void beforeWrite(int /*k*/) {}

 private:
  TargetSlots slots_{};
};

}  // namespace corral
