/*
 * Plays named sounds through an SDL queue device. open synthesizes the clips once, play starts
 * mixer voices on them, and pump mixes just enough to top up the queue, so it has to be called
 * regularly. Without a device, play and pump do nothing.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/diagnostic.h"
#include "platform/synth.h"

namespace corral::sdl {

SdlAudio::SdlAudio(std::uint64_t seed) : random_(seed) {}

void SdlAudio::open() {
  if (opened_) return;
  // Set before the attempt, so a failed open is not retried.
  opened_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    diagnostic(std::string("no audio (") + SDL_GetError() + "); playing silently");
    return;
  }
  // A machine without a sound card lists no output; opening "default" there would only make
  // the sound library print its own errors.
  if (SDL_GetNumAudioDevices(0) == 0) {
    diagnostic(std::string("no audio device (") + SDL_GetCurrentAudioDriver() +
               " lists none); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  // The final 0 permits no format changes: SDL converts for the hardware, and pump can rely on
  // mono floats at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    diagnostic(std::string("no audio device (") + SDL_GetError() + "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // Voices keep pointers to these vectors, so they must not be changed while playing.
  pop_ = synthPop();
  fireworks_ = synthFireworks();
  hit_ = synthHit();
  click_ = synthClick();
  buffer_.resize(kSampleRate / 10);
  // Applies a pause requested before the device existed.
  SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
}

SdlAudio::~SdlAudio() {
  // The failure paths in open have already shut the subsystem down, so only an open device needs
  // this.
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudio::play(std::string_view clip, float volume) {
  if (!device_) return;
  if (clip == "pop" || clip == "blocks") {
    // Varies the pitch of each pop: 1.5 semitones up is a rate of about 1.09, 1.5 down about 0.92.
    float semitones = random_.range(-1.5f, 1.5f);
    mixer_.play(&pop_, volume, std::pow(2.0f, semitones / 12.0f));
  } else if (clip == "fireworks") {
    mixer_.play(&fireworks_, volume, 1.0f);
  } else if (clip == "hit") {
    mixer_.play(&hit_, volume, 1.0f);
  } else if (clip == "click") {
    mixer_.play(&click_, volume, 1.0f);
  } else if (std::find(unknown_.begin(), unknown_.end(), clip) == unknown_.end()) {
    unknown_.emplace_back(clip);
    diagnostic("no sound named '" + std::string(clip) + "'");
  }
}

void SdlAudio::setPaused(bool on) {
  paused_ = on;
  if (device_) SDL_PauseAudioDevice(device_, on ? 1 : 0);
}

void SdlAudio::pump() {
  if (!device_) return;
  // 60 ms of sound: more would delay new sounds, less would risk gaps between pumps. While paused
  // the queue stops draining, so mixing stops once it is full.
  const std::size_t target = kSampleRate * 6 / 100;
  std::size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
  if (queued >= target) return;
  std::size_t n = std::min(target - queued, buffer_.size());
  mixer_.mix(buffer_.data(), n);
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(n * sizeof(float)));
}

}  // namespace corral::sdl
