/*
 * Sums the active voices sample by sample, then scales the sum by a limiter gain that carries over
 * between mix calls. A voice is free when its clip is null; play fills a slot and mix frees it at
 * the clip's end.
 */
#include "platform/sdl/mixer.h"

#include <cmath>

namespace corral::sdl {

void Mixer::play(const std::vector<float>* clip, float volume, float rate) {
  if (!clip || clip->empty() || volume <= 0 || rate <= 0) return;
  Voice* slot = nullptr;
  for (Voice& v : voices_)
    if (!v.clip) {
      slot = &v;
      break;
    }
  if (!slot) {
    slot = &voices_[0];
    for (Voice& v : voices_)
      if (v.started < slot->started) slot = &v;
  }
  *slot = {clip, 0.0, volume, rate, ++serial_};
}

void Mixer::mix(float* out, std::size_t frames) {
  // The limiter lets go over about 0.1 s, so a sudden loud moment does not pump.
  constexpr float kRelease = 0.0002f;
  for (std::size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (Voice& v : voices_) {
      if (!v.clip) continue;
      const std::vector<float>& c = *v.clip;
      auto k = static_cast<std::size_t>(v.pos);
      // Interpolation reads sample k + 1, so a voice ends on reaching its last sample, and a
      // one-sample clip is silent.
      if (k + 1 >= c.size()) {
        v.clip = nullptr;
        continue;
      }
      float frac = static_cast<float>(v.pos - static_cast<double>(k));
      sum += v.gain * (c[k] + (c[k + 1] - c[k]) * frac);
      v.pos += v.rate;
    }
    sum *= kMasterGain;
    float a = std::fabs(sum);
    // At full limiter gain, a sum of 1.78 cuts it to 0.5, and this same sample leaves at 0.89.
    if (a * limiterGain_ > kCeiling) limiterGain_ = kCeiling / a;
    out[i] = sum * limiterGain_;
    limiterGain_ += (1.0f - limiterGain_) * kRelease;
  }
}

std::size_t Mixer::activeVoices() const {
  std::size_t n = 0;
  for (const Voice& v : voices_) n += v.clip ? 1 : 0;
  return n;
}

}  // namespace corral::sdl
