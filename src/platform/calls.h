#pragma once
// Calls by name: at once, delayed and repeating (on the game clock), and routines. Each
// resolves its target through the scene registry on use, so a call whose target has gone is a
// quiet no-op; an unknown operation name is a diagnostic.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/class_info.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scheduler.h"

namespace corral {

class Engine;

class Calls {
 public:
  explicit Calls(Engine& e) : engine_(e) {}
  Calls(const Calls&) = delete;
  Calls& operator=(const Calls&) = delete;

  /// Calls `op` on `target` at once. Returns whether it ran.
  bool call(ComponentRef target, std::string_view op);
  /// Schedules `op` on `target` after `delay` seconds of game time.
  void invoke(ComponentRef target, std::string_view op, float delay);
  void invokeRepeating(ComponentRef target, std::string_view op, float firstDelay, float interval);
  /// Cancels every pending call of `op` on `target`.
  void cancel(ComponentRef target, std::string_view op);
  /// Starts the routine `op` of `target`; its first step runs inside this call.
  bool startRoutine(ComponentRef target, std::string_view op);
  /// Starts a routine owned by `owner`; it ends when the owner goes.
  void startRoutine(Component& owner, Routine r);

  std::size_t runningRoutines() const { return routines_.size(); }
  std::size_t pendingCalls() const { return scheduler_.pending(); }

 private:
  // The frame runs the due calls and routines and ends those of what has gone.
  friend class Engine;

  /// Frame step 7: each routine that existed before this pass steps once.
  void stepRoutines();
  /// Frame step 8: due calls at `now`, in due-time order.
  void runDue(double now);
  /// Ends the routines and pending calls of components that have gone.
  void dropGone();
  /// Ends every routine and pending call (a scene unload).
  void clear();

  struct RunningRoutine {
    Handle owner;
    Routine::Handle h;
  };

  const Operation* lookup(Component& c, std::string_view op, std::uint32_t* index = nullptr);
  /// The operation of a live target, when it is a plain call (or, `routine`, a routine).
  const Operation* lookupKind(Component* c, std::string_view op, bool routine);
  /// Schedules `op` on `c`, first due at `due` (game time), then every `interval` (> 0).
  void schedule(Component* c, std::string_view op, double due, double interval);

  Engine& engine_;
  Scheduler scheduler_;
  std::vector<RunningRoutine> routines_;
};

}  // namespace corral
