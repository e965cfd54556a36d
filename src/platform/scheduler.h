#pragma once
// Delayed and repeating calls of named operations.
//
// Due calls run in due-time order, ties in the order they were made (a repeating call keeps
// the place it got when it was made). A call made during the run with a due time already
// reached runs in the same run, after the current call returns (so a delay of 0 runs later
// in the same frame, never inside its caller). A repeating call whose interval is shorter
// than a frame catches up: it runs as many times as it fell due, each due time the previous
// one plus the interval (no drift).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/handle.h"

namespace corral {

class Scheduler {
 public:
  struct Call {
    double due;
    std::uint64_t seq;
    Handle target;  // component
    std::uint32_t op;
    double interval;  // > 0 for repeating calls
    bool cancelled;
  };

  void schedule(Handle target, std::uint32_t op, double due, double interval = 0);
  /// Cancels every pending call of `op` on `target`.
  void cancel(Handle target, std::uint32_t op);
  /// Drops every pending call whose target `gone(target)` says has gone. One pass.
  template <class Gone>
  void dropTargets(Gone gone);
  /// Pops the next call due at `now`, or returns false. Repeating calls are re-queued first.
  bool popDue(double now, Call& out);
  void clear() { heap_.clear(); }
  std::size_t pending() const;

 private:
  void rebuild();

  std::vector<Call> heap_;
  std::uint64_t seq_ = 0;
};

template <class Gone>
void Scheduler::dropTargets(Gone gone) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < heap_.size(); ++i)
    if (!heap_[i].cancelled && !gone(heap_[i].target)) heap_[kept++] = heap_[i];
  if (kept == heap_.size()) return;
  heap_.resize(kept);
  rebuild();
}

}  // namespace corral
