#pragma once
// What the game sends out of itself: its log lines, the device's vibration and web addresses,
// sound, and the trace of events (each stamped with the game clock's time and frame).

#include <string_view>

#include "platform/events.h"
#include "platform/services.h"
#include "platform/time.h"

namespace corral {

class GameOutput {
 public:
  GameOutput(LogOut& log, Device& device, AudioOut& audio, EventSink* events, const Time& time)
      : log_(log), device_(device), audio_(audio), events_(events), time_(time) {}
  GameOutput(const GameOutput&) = delete;
  GameOutput& operator=(const GameOutput&) = delete;

  /// A game log line: stdout (or the log backend) exactly as written.
  void log(std::string_view line);
  /// Opens a web address through the device; reported as an event.
  void openUrl(std::string_view address);
  void vibrate();

  void emit(const Event& e) {
    if (events_) events_->onEvent(time_.time, time_.frameCount, e);
  }
  bool tracing() const { return events_ != nullptr; }

  AudioOut& audio() { return audio_; }
  Device& device() { return device_; }

 private:
  LogOut& log_;
  Device& device_;
  AudioOut& audio_;
  EventSink* events_;
  const Time& time_;
};

}  // namespace corral
