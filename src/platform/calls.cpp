/*
 * Turns operation names into work done at once, handed to the scheduler, or kept as a suspended
 * coroutine in routines_. What waits between frames holds a component handle, not a pointer, and
 * is resolved again before it runs, so a component may go at any time in between. The coroutine
 * frames in routines_ are owned here and must be destroyed by hand.
 */
#include "platform/calls.h"

#include <algorithm>
#include <string>

#include "platform/diagnostic.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_clock.h"
#include "platform/game_output.h"
#include "platform/routine.h"
#include "platform/scene_registry.h"

namespace corral {

const Operation* Calls::lookup(Component& c, std::string_view op, std::uint32_t* index) {
  const ClassInfo& info = c.classInfo();
  std::uint32_t i = info.find(op);
  if (i == ClassInfo::kNone) {
    diagnostic("class " + info.name() + " has no operation '" + std::string(op) + "'");
    return nullptr;
  }
  if (index) *index = i;
  return &info.op(i);
}

const Operation* Calls::lookupKind(Component* c, std::string_view op, bool routine) {
  if (!c || c->removed()) return nullptr;
  const Operation* o = lookup(*c, op);
  if (!o) return nullptr;
  // An operation of the wrong kind is reported and refused, so callers can use the matching
  // function without checking it.
  if (routine ? !o->routine : !o->call) {
    diagnostic("operation '" + std::string(op) + "' of " + c->className() +
               (routine ? " is not a routine" : " is a routine"));
    return nullptr;
  }
  return o;
}

bool Calls::call(ComponentRef target, std::string_view op) {
  Component* c = engine_.scenes().resolve(target);
  const Operation* o = lookupKind(c, op, false);
  if (!o) return false;
  o->call(*c);
  return true;
}

void Calls::invoke(ComponentRef target, std::string_view op, float delay) {
  // A negative delay counts as zero: at time 10, a delay of -2 is due at 10. The final 0 marks a
  // call that does not repeat.
  schedule(engine_.scenes().resolve(target), op,
           engine_.clock().time().time + std::max(0.0f, delay), 0);
}

void Calls::invokeRepeating(ComponentRef target, std::string_view op, float firstDelay,
                            float interval) {
  schedule(engine_.scenes().resolve(target), op,
           engine_.clock().time().time + std::max(0.0f, firstDelay), std::max(0.0f, interval));
}

void Calls::schedule(Component* c, std::string_view op, double due, double interval) {
  if (!c || c->removed()) return;
  std::uint32_t i;
  // Both plain operations and routines are accepted, as runDue tells them apart when the call
  // comes due.
  if (!lookup(*c, op, &i)) return;
  scheduler_.schedule(c->handle(), i, due, interval);
}

void Calls::cancel(ComponentRef target, std::string_view op) {
  Component* c = engine_.scenes().resolve(target);
  if (!c) return;
  // Uses find rather than lookup, so cancelling an unknown name prints no diagnostic.
  std::uint32_t i = c->classInfo().find(op);
  if (i != ClassInfo::kNone) scheduler_.cancel(c->handle(), i);
}

bool Calls::startRoutine(ComponentRef target, std::string_view op) {
  Component* c = engine_.scenes().resolve(target);
  const Operation* o = lookupKind(c, op, true);
  if (!o) return false;
  if (engine_.out().tracing())
    engine_.out().emit({EventKind::Routine, c->gameObject().name(), c->className(), op});
  startRoutine(*c, o->routine(*c));
  return true;
}

void Calls::startRoutine(Component& owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return;
  h.resume();  // the first step runs inside the start call
  if (h.done()) {
    h.destroy();
    return;
  }
  // Stored only after the first step, so routines started within that step come earlier in the
  // list.
  routines_.push_back({owner.handle(), h});
}

void Calls::stepRoutines() {
  // The count is fixed first, so routines started during this pass wait for the next. Resuming one
  // may grow the vector and move its elements, hence the indexing and the local copy of the
  // handle.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Routine::Handle h = routines_[i].h;
    if (!h) continue;
    Component* owner = engine_.scenes().resolve(routines_[i].owner);
    if (!owner || owner->removed()) {
      h.destroy();
      // Emptied rather than erased, to keep the indices steady until the sweep after the loop.
      routines_[i].h = {};
      continue;
    }
    if (!owner->gameObject().activeInHierarchy()) continue;  // paused while inactive
    h.resume();
    if (h.done()) {
      h.destroy();
      routines_[i].h = {};
    }
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.h; });
}

void Calls::runDue(double now) {
  Scheduler::Call c;
  while (scheduler_.popDue(now, c)) {
    Component* target = engine_.scenes().resolve(c.target);
    if (!target || target->removed()) {
      // Only a repeating call has later runs to cancel.
      if (c.interval > 0) scheduler_.cancel(c.target, c.op);
      continue;
    }
    const Operation& op = target->classInfo().op(c.op);
    if (engine_.out().tracing())
      engine_.out().emit(
          {EventKind::Call, target->gameObject().name(), target->className(), op.name});
    if (op.call) {
      op.call(*target);
    } else if (op.routine) {
      // Takes its first step now; stepRoutines has already run this frame, so the second comes
      // next frame.
      startRoutine(*target, op.routine(*target));
    }
  }
}

void Calls::dropGone() {
  if (!routines_.empty()) {
    for (RunningRoutine& r : routines_) {
      if (r.h && !engine_.scenes().resolve(r.owner)) {
        r.h.destroy();
        r.h = {};
      }
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.h; });
  }
  scheduler_.dropTargets([this](Handle h) { return engine_.scenes().resolve(h) == nullptr; });
}

void Calls::clear() {
  // Clearing the vector alone would leak the frames, since a coroutine handle does not destroy
  // what it points to.
  for (RunningRoutine& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  scheduler_.clear();
}

}  // namespace corral
