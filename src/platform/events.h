#pragma once
// Engine events for the trace, the app and tests. The engine adds the game time and frame
// number. The game's own events (a body counted, the win, a hostile catch) are typed here so
// that the app and the built-in player follow the game without reading its log lines.

#include <cstdint>
#include <string_view>

namespace corral {

enum class EventKind {
  SceneLoad,  // index = n, name = a
  Call,       // object = a, class = b, op = c  (delayed or repeating call run by name)
  Routine,    // object = a, class = b, op = c  (routine started by name)
  Image,      // name = a, shown = flag
  Setting,    // key = a, value = n  (the game set a changed value; its write may end later)
  SettingWriteFailed,  // key = a, reason = b  (a write of that value did not reach storage;
                       // reported when it ended, so it has no fixed place in game time)
  Vibrate,
  Sound,      // source = a
  Particles,  // emitter = a, count = n
  Ad,         // kind = a, action = b
  Url,        // address = a
  Log,        // line = a
  Quit,
  Pause,  // reason = a, paused = flag (the game stood still or went on)
  // The game's own, not written to the trace (its log lines already say them):
  BodyCounted,    // count = n  (a collectable body swallowed; the count after it)
  WinReached,     // count = n  (the level's last threshold reached)
  HostileCaught,  // a hostile body touched the collector: the run is lost
};

struct Event {
  EventKind kind;
  std::string_view a{}, b{}, c{};
  std::int64_t n = 0;
  bool flag = false;
};

/// Whether the game itself (not the engine) reports `k`.
constexpr bool isGameEvent(EventKind k) {
  return k == EventKind::BodyCounted || k == EventKind::WinReached || k == EventKind::HostileCaught;
}

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void onEvent(double time, std::uint64_t frame, const Event& e) = 0;
};

}  // namespace corral
