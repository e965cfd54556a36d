#pragma once
// A bare stage for the transitions tests: one empty scene, objects placed by hand, a fixed
// frame time of 0.25 s, and a trace of the routines started and the calls run by name.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_object.h"
#include "platform/routine.h"
#include "platform/scene_registry.h"

namespace corral::test {

inline constexpr float kFrame = 0.25f;

/// What was started or called by name, at what game time, and where the watched object stood
/// just before.
class NameTrace final : public EventSink {
 public:
  struct Entry {
    double time;
    EventKind kind;
    std::string op;
    Vec3 watchedBefore;
  };
  void onEvent(double time, std::uint64_t, const Event& e) override {
    if (e.kind != EventKind::Routine && e.kind != EventKind::Call) return;
    entries.push_back({time, e.kind, std::string(e.c), watched ? watched->position() : Vec3{}});
  }
  /// How many entries name `op`; forgets all entries so far.
  int take(std::string_view op) {
    int n = 0;
    for (const Entry& en : entries) n += en.op == op;
    entries.clear();
    return n;
  }
  const GameObject* watched = nullptr;
  std::vector<Entry> entries;
};

class Stage : public ::testing::Test {
 protected:
  explicit Stage(std::uint64_t seed = 7) : e(services(), seed) {
    e.scenes().setScenes({{"Stage", [](Engine&) {}}});
    e.loadSceneNow(0);
  }

  GameObject& place(std::string name, Vec3 pos) {
    GameObject& o = e.scenes().createObject(std::move(name));
    o.setPosition(pos);
    return o;
  }
  /// Runs the first frame: awake and start, so the target lookups have run.
  void begin() { e.frame(kFrame); }

  NameTrace trace;
  Engine e;

 private:
  Services services() {
    Services s;
    s.events = &trace;
    return s;
  }
};

/// Float vectors compared with a tolerance of a few ulps of the values used here.
inline void expectNear(Vec3 got, Vec3 want, const std::string& where) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << where;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << where;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << where;
}

}  // namespace corral::test
