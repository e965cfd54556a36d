#pragma once
// Sound through Web Audio: the game's synthesized clips (the desktop's, platform/synth.h)
// handed to the page once as sample buffers, each play a buffer source with its own gain
// and rate into a master gain and a limiter, so a burst of pops gets quieter, not distorted.
// Browsers start audio only after a user gesture: the page's audio context is made (or
// resumed) on the first touch, click or key, and sounds asked for before that are dropped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/random.h"
#include "platform/services.h"

namespace corral::web {

class WebAudio final : public AudioOut {
 public:
  explicit WebAudio(std::uint64_t seed = 3);
  void play(std::string_view clip, float volume) override;
  /// Suspends the page's audio context (a gesture does not wake it while paused).
  void setPaused(bool on) override;

 private:
  Random random_;
  std::vector<std::string> unknown_;  // clip names already reported
};

}  // namespace corral::web
