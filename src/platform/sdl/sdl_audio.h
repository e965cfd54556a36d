#pragma once
// Sound through SDL audio: the synthesized clips mixed on the main thread and queued to the
// device a little ahead of play, so the game needs no audio thread of its own. The device is
// opened by open(), which a window calls once its first frame is shown (a start spends
// nothing on sound before then; clips asked for earlier are not played). With no audio
// device the game plays on silently after one diagnostic line.
//
// Clips by name: "pop" and "blocks" (the collection sound), "fireworks"; a collection pop's
// pitch varies a little each time so a stream of them does not drone.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/sdl/mixer.h"
#include "platform/services.h"

namespace corral::sdl {

class SdlAudio final : public AudioOut {
 public:
  explicit SdlAudio(std::uint64_t seed = 3);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  /// Opens the device (once; later calls do nothing).
  void open();
  bool hasDevice() const { return device_ != 0; }
  void play(std::string_view clip, float volume) override;
  /// Holds the device: what is queued and mixing waits, and goes on where it stood.
  void setPaused(bool on) override;
  /// Once per frame: tops the device's queue up to about 60 ms of sound.
  void pump();

 private:
  std::uint32_t device_ = 0;
  bool opened_ = false;
  bool paused_ = false;  // as last set: a device opened later starts so
  Mixer mixer_;
  Random random_;
  std::vector<float> pop_, fireworks_, hit_, click_;
  std::vector<float> buffer_;
  std::vector<std::string> unknown_;  // clip names already reported
};

}  // namespace corral::sdl
