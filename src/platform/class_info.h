#pragma once
// The table of named operations of one component class, built once per class.
// Delayed calls, repeating calls, routines started by name and button bindings all
// resolve through it, so a name such as "LerpPlayer3" maps to code in exactly one place.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/routine.h"

namespace corral {

class Component;

struct Operation {
  std::string name;
  std::function<void(Component&)> call;        // set for plain operations
  std::function<Routine(Component&)> routine;  // set for frame routines
};

class ClassInfo {
 public:
  static constexpr std::uint32_t kNone = 0xffffffffu;

  ClassInfo(std::string name, bool frameSteps)
      : name_(std::move(name)),
        frameSteps_(frameSteps),
        fixedUpdates_(frameSteps),
        updates_(frameSteps) {}

  const std::string& name() const { return name_; }
  /// Whether the engine steps components of this class every frame (game classes do;
  /// the engine's own data components such as colliders and images do not).
  bool frameSteps() const { return frameSteps_; }
  /// Whether the class has a fixedUpdate / update of its own: the engine calls only those,
  /// so thousands of components without per-frame work cost nothing per frame.
  bool fixedUpdates() const { return fixedUpdates_; }
  bool updates() const { return updates_; }
  void setFrameWork(bool fixedUpdates, bool updates) {
    fixedUpdates_ = frameSteps_ && fixedUpdates;
    updates_ = frameSteps_ && updates;
  }

  /// Index of the operation with this name, or kNone. No allocation.
  std::uint32_t find(std::string_view op) const {
    auto it =
        std::lower_bound(sorted_.begin(), sorted_.end(), op,
                         [this](std::uint32_t i, std::string_view n) { return ops_[i].name < n; });
    if (it != sorted_.end() && ops_[*it].name == op) return *it;
    return kNone;
  }
  const Operation& op(std::uint32_t i) const { return ops_[i]; }
  std::size_t size() const { return ops_.size(); }

  void add(Operation op) {
    ops_.push_back(std::move(op));
    sorted_.push_back(static_cast<std::uint32_t>(ops_.size() - 1));
    std::sort(sorted_.begin(), sorted_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return ops_[a].name < ops_[b].name; });
  }

 private:
  std::string name_;
  bool frameSteps_;
  bool fixedUpdates_;
  bool updates_;
  std::vector<Operation> ops_;
  std::vector<std::uint32_t> sorted_;
};

/// Typed front of a ClassInfo, handed to T::describe().
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  void op(std::string name, void (T::*fn)()) {
    info_.add({std::move(name), [fn](Component& c) { (static_cast<T&>(c).*fn)(); }, {}});
  }
  void op(std::string name, std::function<void(T&)> fn) {
    info_.add(
        {std::move(name), [fn = std::move(fn)](Component& c) { fn(static_cast<T&>(c)); }, {}});
  }
  void routine(std::string name, Routine (T::*fn)()) {
    info_.add({std::move(name), {}, [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
  }
  void routine(std::string name, std::function<Routine(T&)> fn) {
    info_.add({std::move(name), {}, [fn = std::move(fn)](Component& c) {
                 return fn(static_cast<T&>(c));
               }});
  }

 private:
  ClassInfo& info_;
};

}  // namespace corral
