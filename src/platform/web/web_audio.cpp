#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/diagnostic.h"
#include "platform/synth.h"

namespace corral::web {
namespace {

enum Clip { kPop = 0, kFireworks = 1, kHit = 2, kClick = 3 };

// EM_JS bodies are JavaScript: the C++ formatter would break them (=== and regexes).
// clang-format off
EM_JS(void, corral_audio_init, (), {
  var a = window.corralAudio = {ctx: null, out: null, clips: [], rate: 44100, played: 0};
  var start = function() {
    if (!a.ctx) {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      a.ctx = new Ctx();
      var limiter = a.ctx.createDynamicsCompressor();
      limiter.threshold.value = -1;
      limiter.knee.value = 0;
      limiter.ratio.value = 20;
      limiter.attack.value = 0.001;
      limiter.release.value = 0.25;
      limiter.connect(a.ctx.destination);
      a.out = a.ctx.createGain();
      a.out.gain.value = 0.6;
      a.out.connect(limiter);
      a.buffers = a.clips.map(function(samples) {
        var b = a.ctx.createBuffer(1, samples.length, a.rate);
        b.getChannelData(0).set(samples);
        return b;
      });
    }
    if (a.ctx.state === "suspended" && !a.paused) a.ctx.resume();
  };
  // Only these events let a page start sound; a touch's pointerdown does not, and a context
  // made there would stay suspended until the finger lifts.
  ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
    window.addEventListener(type, start, {capture: true, passive: true});
  });
});

EM_JS(void, corral_audio_pause, (int on), {
  var a = window.corralAudio;
  if (!a) return;
  a.paused = !!on;
  if (a.ctx) on ? a.ctx.suspend() : a.ctx.resume();
});

EM_JS(void, corral_audio_clip, (int id, const float* samples, int count, int rate), {
  var a = window.corralAudio;
  a.rate = rate;
  a.clips[id] = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
});

EM_JS(void, corral_audio_play, (int id, float volume, float rate), {
  var a = window.corralAudio;
  if (!a || !a.ctx || a.ctx.state !== "running" || !a.buffers[id]) return;
  var src = a.ctx.createBufferSource();
  src.buffer = a.buffers[id];
  src.playbackRate.value = rate;
  var g = a.ctx.createGain();
  g.gain.value = volume;
  src.connect(g);
  g.connect(a.out);
  src.start();
  a.played++;  // read by the browser tests
});
// clang-format on

}  // namespace

WebAudio::WebAudio(std::uint64_t seed) : random_(seed) {
  corral_audio_init();
  std::vector<float> pop = synthPop();
  std::vector<float> fireworks = synthFireworks();
  corral_audio_clip(kPop, pop.data(), static_cast<int>(pop.size()), kSampleRate);
  corral_audio_clip(kFireworks, fireworks.data(), static_cast<int>(fireworks.size()), kSampleRate);
  std::vector<float> hit = synthHit();
  std::vector<float> click = synthClick();
  corral_audio_clip(kHit, hit.data(), static_cast<int>(hit.size()), kSampleRate);
  corral_audio_clip(kClick, click.data(), static_cast<int>(click.size()), kSampleRate);
}

void WebAudio::setPaused(bool on) { corral_audio_pause(on ? 1 : 0); }

void WebAudio::play(std::string_view clip, float volume) {
  if (clip == "pop" || clip == "blocks") {
    // The same small pitch spread as on the desktop, so a stream of pops does not drone.
    float semitones = random_.range(-1.5f, 1.5f);
    corral_audio_play(kPop, volume, std::pow(2.0f, semitones / 12.0f));
  } else if (clip == "fireworks") {
    corral_audio_play(kFireworks, volume, 1.0f);
  } else if (clip == "hit") {
    corral_audio_play(kHit, volume, 1.0f);
  } else if (clip == "click") {
    corral_audio_play(kClick, volume, 1.0f);
  } else if (std::find(unknown_.begin(), unknown_.end(), clip) == unknown_.end()) {
    unknown_.emplace_back(clip);
    diagnostic("no sound named '" + std::string(clip) + "'");
  }
}

}  // namespace corral::web
