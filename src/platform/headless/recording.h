#pragma once
// Headless services that record what was asked: the defaults of a run without a window, and
// the doubles that tests read back.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace corral {

/// Game log lines to stdout, flushed line by line, and optionally kept.
class StdoutLog final : public LogOut {
 public:
  void line(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
};

class RecordingLog final : public LogOut {
 public:
  void line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

class RecordingDevice final : public Device {
 public:
  void vibrate() override { ++vibrations; }
  void openUrl(std::string_view address) override { urls.emplace_back(address); }
  int vibrations = 0;
  std::vector<std::string> urls;
};

class RecordingAudio final : public AudioOut {
 public:
  void play(std::string_view clip, float /*volume*/) override { played.emplace_back(clip); }
  std::vector<std::string> played;
};

class RecordingParticles final : public ParticleOut {
 public:
  void emit(Vec3 /*position*/, int count, std::string_view /*style*/) override { emitted += count; }
  int emitted = 0;
};

}  // namespace corral
