#pragma once
// Mixes the sounds playing at once into one stream that never clips: voices are summed and
// a limiter pulls the sum under the ceiling at once, then lets go slowly, so a burst of many
// pops in one frame gets quieter, not distorted. No device here: the SDL audio output feeds
// what this produces to the sound card, and tests read it directly.

#include <array>
#include <cstddef>
#include <vector>

namespace corral::sdl {

class Mixer {
 public:
  static constexpr std::size_t kVoices = 32;
  static constexpr float kCeiling = 0.89f;  // about -1 dBFS
  static constexpr float kMasterGain = 0.6f;

  /// Starts a clip (kept alive by the caller) at a volume and playback rate (1 = as made;
  /// 1.05 is 5 % higher and shorter). A full mixer replaces its oldest voice.
  void play(const std::vector<float>* clip, float volume, float rate);
  /// Fills `frames` mono samples.
  void mix(float* out, std::size_t frames);
  std::size_t activeVoices() const;

 private:
  struct Voice {
    const std::vector<float>* clip = nullptr;
    double pos = 0;
    float gain = 0, rate = 1;
    unsigned long long started = 0;
  };
  std::array<Voice, kVoices> voices_{};
  unsigned long long serial_ = 0;
  float limiterGain_ = 1.0f;
};

}  // namespace corral::sdl
