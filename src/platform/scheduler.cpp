/*
 * Keeps pending calls in a binary heap whose front is the next one due. Cancelling only marks an
 * entry; popDue discards it on reaching the front, unless dropTargets sweeps it out first.
 */
#include "platform/scheduler.h"

#include <algorithm>

namespace corral {
namespace {

// std heap functions build a max-heap: "greater" puts the earliest call on top.
bool later(const Scheduler::Call& a, const Scheduler::Call& b) {
  if (a.due != b.due) return a.due > b.due;
  return a.seq > b.seq;
}

// An interval of 0 would run forever within one frame.
constexpr double kMinInterval = 1e-4;

}  // namespace

void Scheduler::schedule(Handle target, std::uint32_t op, double due, double interval) {
  if (interval > 0 && interval < kMinInterval) interval = kMinInterval;
  heap_.push_back({due, seq_++, target, op, interval, false});
  std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::cancel(Handle target, std::uint32_t op) {
  // Marking leaves due and seq alone, so the heap order still holds and no rebuild is needed.
  for (Call& c : heap_)
    if (c.target == target && c.op == op) c.cancelled = true;
}

bool Scheduler::popDue(double now, Call& out) {
  while (!heap_.empty() && heap_.front().due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Call c = heap_.back();
    heap_.pop_back();
    if (c.cancelled) continue;
    if (c.interval > 0) {
      // Queued before the caller runs this one, so a cancel made inside the call also reaches the
      // repeat. Due 1.0, interval 0.1, now 1.25: successive pops give 1.0, 1.1, 1.2 and leave 1.3.
      Call next = c;
      next.due = c.due + c.interval;
      heap_.push_back(next);
      std::push_heap(heap_.begin(), heap_.end(), later);
    }
    out = c;
    return true;
  }
  return false;
}

void Scheduler::rebuild() { std::make_heap(heap_.begin(), heap_.end(), later); }

std::size_t Scheduler::pending() const {
  return static_cast<std::size_t>(
      std::count_if(heap_.begin(), heap_.end(), [](const Call& c) { return !c.cancelled; }));
}

}  // namespace corral
