/*
 * Turns each engine event into one JSON object and appends it to the trace file as a line.
 * onEvent() drops what the trace does not carry, format() builds the text without touching the
 * file, and the write result stays in file_, where ok(), error() and close() read it.
 */
#include "app/trace_writer.h"

#include <nlohmann/json.hpp>

namespace corral {

TraceWriter::TraceWriter(const std::string& path) : file_(path) {}

TraceWriter::~TraceWriter() = default;

std::string TraceWriter::format(double time, std::uint64_t frame, const Event& e) {
  // Keeps keys in the order they are set, so every line starts with t and frame; a plain json
  // object would sort them by name.
  nlohmann::ordered_json j;
  j["t"] = time;
  j["frame"] = frame;
  auto s = [](std::string_view v) { return std::string(v); };
  switch (e.kind) {
    case EventKind::SceneLoad:
      j["event"] = "scene_load";
      j["index"] = e.n;
      j["name"] = s(e.a);
      break;
    case EventKind::Call:
    case EventKind::Routine:
      j["event"] = e.kind == EventKind::Call ? "call" : "routine";
      j["object"] = s(e.a);
      j["class"] = s(e.b);
      j["op"] = s(e.c);
      break;
    case EventKind::Image:
      j["event"] = "image";
      j["name"] = s(e.a);
      j["shown"] = e.flag;
      break;
    case EventKind::Setting:
      j["event"] = "setting";
      j["key"] = s(e.a);
      j["value"] = e.n;
      break;
    case EventKind::SettingWriteFailed:
      j["event"] = "setting_write_failed";
      j["key"] = s(e.a);
      j["reason"] = s(e.b);
      break;
    case EventKind::Vibrate:
      j["event"] = "vibrate";
      break;
    case EventKind::Sound:
      j["event"] = "sound";
      j["source"] = s(e.a);
      break;
    case EventKind::Particles:
      j["event"] = "particles";
      j["emitter"] = s(e.a);
      j["count"] = e.n;
      break;
    case EventKind::Ad:
      j["event"] = "ad";
      j["kind"] = s(e.a);
      j["action"] = s(e.b);
      break;
    case EventKind::Url:
      j["event"] = "url";
      j["address"] = s(e.a);
      break;
    case EventKind::Log:
      j["event"] = "log";
      j["line"] = s(e.a);
      break;
    case EventKind::Quit:
      j["event"] = "quit";
      break;
    case EventKind::Pause:
      j["event"] = e.flag ? "pause" : "resume";
      j["reason"] = s(e.a);
      break;
    // Passed straight to format(), these give an object with t and frame but no event key.
    case EventKind::BodyCounted:
    case EventKind::WinReached:
    case EventKind::HostileCaught:
      break;  // never written (onEvent)
  }
  // Replace invalid UTF-8 rather than throw: a log line is the game's own text.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void TraceWriter::onEvent(double time, std::uint64_t frame, const Event& e) {
  // After a failed open or write, later events are dropped before any formatting.
  if (!file_.ok() || isGameEvent(e.kind)) return;
  std::string line = format(time, frame, e);
  line += '\n';
  // Flushed per line: a run that is killed leaves every event up to its end.
  file_.write(line, true);
}

}  // namespace corral
