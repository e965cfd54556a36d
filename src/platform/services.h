#pragma once
// What the engine needs from the machine it runs on. Backends implement these and the app
// hands them to the engine; the headless doubles (platform/headless/) record what was asked.
// A service nobody handed the engine is one of the inert ones at the end of this file.

#include <string_view>

#include "platform/math.h"

namespace corral {

class Engine;

/// The game's log: lines exactly as written, one per line.
class LogOut {
 public:
  virtual ~LogOut() = default;
  virtual void line(std::string_view text) = 0;
};

/// The device and application around the game.
class Device {
 public:
  virtual ~Device() = default;
  /// One standard vibration.
  virtual void vibrate() = 0;
  /// Hands the address unchanged to the platform's browser or store application.
  virtual void openUrl(std::string_view address) = 0;
};

/// Sound output. `clip` names a prepared sound.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual void play(std::string_view clip, float volume) = 0;
  /// While paused nothing is heard; sounds resume where they stood.
  virtual void setPaused(bool) {}
};

/// Particle output (the renderer draws them; headless drops them).
class ParticleOut {
 public:
  virtual ~ParticleOut() = default;
  virtual void emit(Vec3 position, int count, std::string_view style) = 0;
};

/// Called at the end of every frame.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void render(Engine& engine) = 0;
};

/// Something outside the game that queues events for it (an advertising SDK, say): the engine
/// asks it to deliver them at one fixed point of the frame, on the main thread.
class FrameHook {
 public:
  virtual ~FrameHook() = default;
  virtual void dispatch(Engine& engine) = 0;
};

/// What an advertising SDK shows over the game right now: the renderer draws it and the
/// window routes touches to it while a full-screen advertisement covers the screen.
class AdOverlay {
 public:
  virtual ~AdOverlay() = default;
  virtual bool bannerVisible() const = 0;
  /// A full-screen advertisement ("interstitial" or "video") covers the screen.
  virtual bool fullScreenVisible() const = 0;
  virtual std::string_view fullScreenKind() const = 0;
  /// The player pressed the close button of the full-screen advertisement.
  virtual void closeFullScreen() = 0;
};

/// The engine's own stand-ins for a service it was not handed: each does nothing.
class NullLog final : public LogOut {
 public:
  void line(std::string_view) override {}
};
class NullDevice final : public Device {
 public:
  void vibrate() override {}
  void openUrl(std::string_view) override {}
};
class NullAudio final : public AudioOut {
 public:
  void play(std::string_view, float) override {}
};

}  // namespace corral
