#pragma once
// Writes engine events as JSON lines: {"t":..,"frame":..,"event":"..", ...}.
//
// Every event sits at the game time of the frame that made it, except "setting_write_failed":
// a settings write ends on its own thread, frames after the "setting" it carries, so a
// comparison of traces in game time leaves that event out.

#include <cstdio>
#include <string>

#include "platform/events.h"

namespace corral {

class TraceWriter final : public EventSink {
 public:
  explicit TraceWriter(const std::string& path);
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  bool ok() const { return file_ != nullptr; }
  void onEvent(double time, std::uint64_t frame, const Event& e) override;

  /// The JSON line for one event (no newline).
  static std::string format(double time, std::uint64_t frame, const Event& e);

 private:
  std::FILE* file_;
};

}  // namespace corral
