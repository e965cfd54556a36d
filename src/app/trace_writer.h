#pragma once
// Writes engine events as JSON lines: {"t":..,"frame":..,"event":"..", ...}.
//
// Every event sits at the game time of the frame that made it, except "setting_write_failed":
// a settings write ends on its own thread, frames after the "setting" it carries, so a
// comparison of traces in game time leaves that event out.

#include <string>

#include "platform/events.h"
#include "platform/output_file.h"

namespace corral {

class TraceWriter final : public EventSink {
 public:
  explicit TraceWriter(const std::string& path);
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  /// Whether every line so far reached the file (opening included).
  bool ok() const { return file_.ok(); }
  const std::string& error() const { return file_.error(); }
  /// Closes the file: true when the whole trace is in it.
  bool close() { return file_.close(); }
  void onEvent(double time, std::uint64_t frame, const Event& e) override;

  /// The JSON line for one event (no newline).
  static std::string format(double time, std::uint64_t frame, const Event& e);

 private:
  OutputFile file_;
};

}  // namespace corral
