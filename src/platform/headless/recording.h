#pragma once
// Headless services that record what was asked: the defaults of a run without a window, and
// the doubles that tests read back.

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace corral {

/// Game log lines to stdout, flushed line by line. A reader that went away (a broken pipe,
/// with SIGPIPE ignored) is kept in `broken`, and nothing more is written; a standard output
/// that was never open (a window started from a launcher) is no error.
class StdoutLog final : public LogOut {
 public:
  void line(std::string_view text) override {
    if (broken_) return;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    errno = 0;
    if (std::fflush(stdout) != 0) {
      if (errno == EPIPE) broken_ = true;
      std::clearerr(stdout);
    }
  }
  bool broken() const { return broken_; }

 private:
  bool broken_ = false;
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
