#pragma once
// Engine events for the trace and for tests. The engine adds the game time and frame number.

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
};

struct Event {
  EventKind kind;
  std::string_view a{}, b{}, c{};
  std::int64_t n = 0;
  bool flag = false;
};

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void onEvent(double time, std::uint64_t frame, const Event& e) = 0;
};

}  // namespace corral
