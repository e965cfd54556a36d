#pragma once
// Test doubles for the engine tests: a component that writes every engine step it receives
// into one shared log, a physics backend that hands out scripted trigger reports, and a
// frame hook and renderer that log when they run.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "platform/scene_registry.h"

namespace corral::test {

using Log = std::vector<std::string>;

/// Every step writes "<object>:<step>" into Rec::log. Hooks let a test act inside a step.
class Rec : public Behaviour<Rec> {
 public:
  static std::string className() { return "Rec"; }
  static void describe(ClassBuilder<Rec>& b) {
    b.op("Ping", [](Rec& r) { r.note("Ping"); });
    b.op("Pong", [](Rec& r) { r.note("Pong"); });
    b.op("Hook", [](Rec& r) {
      r.note("Hook");
      if (r.onCall) r.onCall(r);
    });
    b.routine("Steps", &Rec::Steps);
  }

  Rec() { alive.insert(this); }
  ~Rec() override { alive.erase(this); }

  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override {
    note("start");
    if (onStart) onStart(*this);
  }
  void fixedUpdate() override {
    note("fixed");
    if (onFixed) onFixed(*this);
  }
  void update() override {
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void onTriggerEnter(Collider& other) override { trigger("enter", other); }
  void onTriggerStay(Collider& other) override { trigger("stay", other); }
  void onTriggerExit(Collider& other) override { trigger("exit", other); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }

  /// Three steps: "step0" inside the start call, then one per frame; a local's destructor
  /// notes "steps-ended" and whether its owner was still alive at that moment.
  Routine Steps() {
    struct Guard {
      Rec* owner;
      ~Guard() {
        if (Rec::log)
          Rec::log->push_back(alive.count(owner) ? "steps-ended" : "steps-ended-after-free");
      }
    } guard{this};
    for (int i = 0; i < 3; ++i) {
      note("step" + std::to_string(i));
      if (onStep) onStep(*this, i);
      co_await nextFrame();
    }
  }

  void note(const std::string& what) {
    if (log) log->push_back(gameObject().name() + ":" + what);
  }

  std::function<void(Rec&)> onStart, onFixed, onUpdate, onCall;
  std::function<void(Rec&, int)> onStep;
  std::function<void(Rec&, const char*, Collider&)> onTrigger;

  static inline Log* log = nullptr;
  static inline std::set<const Rec*> alive;

 private:
  void trigger(const char* phase, Collider& other) {
    note(std::string(phase) + " " + other.gameObject().name());
    if (onTrigger) onTrigger(*this, phase, other);
  }
};

/// Adds an object with a Rec (and, if asked, a collider).
inline Rec& addRec(Engine& e, const std::string& name, bool collider = false) {
  GameObject& o = e.scenes().createObject(name);
  if (collider) o.addComponent<Collider>();
  return o.addComponent<Rec>();
}

/// A backend that simulates nothing: each step hands out the reports queued for it and logs.
class ScriptedPhysics final : public NullPhysics {
 public:
  void step(float) override {
    if (log) log->push_back("physics");
  }
  void triggerReports(std::vector<TriggerReport>& out) override {
    out.insert(out.end(), queued.begin(), queued.end());
    queued.clear();
  }

  void report(TriggerPhase p, const Collider& trigger, const Collider& other) {
    queued.push_back({p, trigger.handle(), other.handle()});
  }

  Log* log = nullptr;
  std::vector<TriggerReport> queued;
};

class LoggingHook final : public FrameHook {
 public:
  explicit LoggingHook(Log& l) : log(l) {}
  void dispatch(Engine&) override { log.push_back("hook"); }
  Log& log;
};

class LoggingRenderer final : public Renderer {
 public:
  explicit LoggingRenderer(Log& l) : log(l) {}
  void render(Engine&) override { log.push_back("render"); }
  Log& log;
};

/// Points Rec::log at a fresh log for one test and clears it afterwards.
struct RecLogScope {
  Log log;
  RecLogScope() { Rec::log = &log; }
  ~RecLogScope() { Rec::log = nullptr; }
  /// Returns what was logged since the last take and clears it.
  Log take() {
    Log out;
    out.swap(log);
    return out;
  }
};

}  // namespace corral::test
