#pragma once
// The desktop (and phone) window: an SDL2 window with an OpenGL 3.3 core or OpenGL ES 3.0
// context made current, portrait 720 x 1280 scaled to fit the screen, resizable, high-DPI
// aware, vsync asked for (not every display has it).

#include <memory>
#include <string>

#include "platform/math.h"

struct SDL_Window;

namespace corral::sdl {

struct WindowConfig {
  int width = 720;  // window points before fitting to the screen
  int height = 1280;
  bool gles = false;  // an OpenGL ES 3.0 context in place of OpenGL 3.3 core
  bool hidden = false;
  bool fitToScreen = true;
  std::string title = "corral";
};

class SdlWindow {
 public:
  /// Opens the window; null with `error` set when there is no display or no context.
  static std::unique_ptr<SdlWindow> open(const WindowConfig& config, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// The drawable in physical pixels (what GL renders into, and the touch coordinates).
  Vec2 drawableSize() const;
  /// The window in SDL's points (mouse coordinates).
  Vec2 windowSize() const;
  bool gles() const { return gles_; }
  /// The GL version string of the context.
  std::string glVersion() const;
  void swap();
  /// Whether a swap waits for the display's refresh.
  bool vsync() const { return vsync_; }
  /// Waits until the GL has drawn everything asked of it.
  void finish();
  /// Sleeps until an event is queued or `ms` milliseconds have passed (leaves it queued).
  static void waitForEvent(int ms);

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool vsync_ = false;
};

}  // namespace corral::sdl
