#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace corral::sdl {

namespace {

/// No display to open a window on: SDL would fall back to a driver that draws nowhere and
/// open an invisible window nobody can play. (Its offscreen driver stays usable where a
/// display is set but out of reach: tests render through it.) A driver named in
/// SDL_VIDEODRIVER is taken as asked for.
bool linuxWithoutDisplay() {
  auto set = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
  };
  return std::strcmp(SDL_GetPlatform(), "Linux") == 0 && !set("DISPLAY") &&
         !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
}

/// The game takes no typed text, but X's input method parses the locale's whole table of
/// compose sequences when the window system starts and the window is made (about 50 M
/// instructions, a sixth of a plain SDL window's start) for key sequences nothing here reads.
/// A table the user names stays theirs. The stand-in lasts only while the window is opened:
/// a browser the game starts inherits its environment, and there the user's compose keys work.
class NoComposeTable {
 public:
  NoComposeTable() : set_(SDL_getenv("XCOMPOSEFILE") == nullptr) {
    if (set_) SDL_setenv("XCOMPOSEFILE", "/dev/null", 1);
  }
  ~NoComposeTable() {
    if (set_) unsetenv("XCOMPOSEFILE");
  }
  NoComposeTable(const NoComposeTable&) = delete;
  NoComposeTable& operator=(const NoComposeTable&) = delete;

 private:
  bool set_;
};

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowConfig& config, std::string& error) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a touch is a touch, not also a click
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // SIGINT and SIGTERM end the run through our own handlers (app/stop_signals.h), with the
  // same exit status as without a window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (linuxWithoutDisplay()) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  const NoComposeTable noCompose;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->gles_ = config.gles;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      config.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, config.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  int width = config.width, height = config.height;
  SDL_Rect usable;
  if (config.fitToScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
      usable.w > 0) {
    // Keep the portrait shape, shrunk to fit a smaller screen (never grown).
    float k = std::min({1.0f, 0.96f * static_cast<float>(usable.h) / static_cast<float>(height),
                        0.96f * static_cast<float>(usable.w) / static_cast<float>(width)});
    width = static_cast<int>(static_cast<float>(width) * k);
    height = static_cast<int>(static_cast<float>(height) * k);
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w->window_) {
    error = SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Refused under Xvfb, which has no vsync: not an error.
  w->vsync_ = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
  return w;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 SdlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

std::string SdlWindow::glVersion() const {
  // Through SDL, so this backend links no GL library of its own.
  using GetString = const unsigned char* (*)(unsigned);
  auto fn = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* v = fn ? reinterpret_cast<const char*>(fn(0x1F02 /* GL_VERSION */)) : nullptr;
  return v ? v : "";
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

void SdlWindow::finish() {
  using Finish = void (*)();
  if (auto fn = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"))) fn();
}

void SdlWindow::waitForEvent(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

}  // namespace corral::sdl
