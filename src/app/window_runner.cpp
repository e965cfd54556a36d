// The window loop: an SDL2 window with the GL renderer, real touches and mouse, sound and
// haptics, the engine's frame on the real clock. With no display it says so in one line and
// runs headless.
#include "app/window_runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/background_flush.h"
#include "app/runner.h"
#include "app/stop_signals.h"
#include "app/thread_clock.h"
#include "level/body_tags.h"
#include "platform/ads_sdk.h"
#include "platform/game_clock.h"
#include "platform/gl/gl_renderer.h"
#include "platform/scene_registry.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/touch_router.h"
#include "platform/ui_router.h"

namespace corral {
namespace {

// A phone has only OpenGL ES: --platform android (or CORRAL_GLES=1) asks for it here too.
bool wantGles(const Options& o) {
  const char* env = std::getenv("CORRAL_GLES");
  return o.android || (env && env[0] == '1');
}

// No display: refused at once when the run must draw (as with --headless), else headless.
int withoutWindow(Session& s, const std::string& error) {
  if (!s.options.screenshot.empty() || !s.options.bodyMask.empty()) {
    std::fprintf(stderr, "corral: no display (%s); --screenshot and --body-mask need the window\n",
                 error.c_str());
    return 2;
  }
  std::fprintf(stderr, "corral: no display (%s); running headless\n", error.c_str());
  return runHeadless(s);
}

// A visit away that began and ended within this poll still paused the game: the time since
// the last frame goes as one paused frame, not as a burst of game time.
void followFocus(Engine& engine, sdl::TouchRouter& router) {
  const bool away = router.takeLeft() || router.away();
  if (away == engine.clock().pausedFor(PauseReason::Focus)) return;
  if (away) {
    engine.pause(PauseReason::Focus);
  } else {
    engine.resume(PauseReason::Focus);
  }
}

// Writes --screenshot and --body-mask; 0 when both went out (or none was asked for), else the
// run's exit code after its other files went out.
int writeCaptures(Session& s, const gl::GlRenderer& renderer, const std::vector<std::uint8_t>& shot,
                  const std::vector<std::uint8_t>& mask) {
  for (const auto& [path, pixels] :
       {std::pair{&s.options.screenshot, &shot}, std::pair{&s.options.bodyMask, &mask}}) {
    if (path->empty()) continue;
    std::string why;
    if (!gl::writePng(*path, renderer.width(), renderer.height(), *pixels, &why)) {
      std::fprintf(stderr, "corral: cannot write %s: %s\n", path->c_str(), why.c_str());
      const int code = s.finish();  // the rest of the run's files still go out
      return code == Session::kSaveFailed ? code : 1;
    }
  }
  return 0;
}

}  // namespace

int runWindow(Session& s) {
  sdl::WindowConfig config;
  config.gles = wantGles(s.options);
  std::string error;
  auto window = sdl::SdlWindow::open(config, error);
  if (!window) return withoutWindow(s, error);
  gl::GlRenderer renderer(window->gles() ? gl::GlFlavor::Es30 : gl::GlFlavor::Core33);
  if (!renderer.ok()) {
    std::fprintf(stderr, "corral: renderer on %s: %s\n", window->glVersion().c_str(),
                 renderer.error().c_str());
    return 1;
  }
  sdl::SdlAudio audio(s.options.seed);
  sdl::SdlDevice device;
  Services services;
  services.audio = &audio;
  services.device = &device;
  services.renderer = &renderer;
  if (!s.start(services)) return 1;
  // A screenshot shows the game as it looks, not what this machine's speed left of it.
  if (!s.options.screenshot.empty()) renderer.holdLooks();
  s.renderStats = [&renderer](long long& bodiesDrawn, long long& drawCalls) {
    bodiesDrawn = renderer.stats().bodiesDrawn;
    drawCalls = renderer.stats().drawCalls;
  };

  // The advertising SDK the session chose may draw over the game (the simulated network does).
  auto* overlay = dynamic_cast<AdOverlay*>(&s.engine->ads());
  renderer.setOverlay(overlay);
  BackgroundFlush backgroundFlush(*s.settings);
  sdl::TouchRouter router;
  router.setOverlay(overlay);
  router.setTouchScreen(sdl::TouchRouter::touchScreenPresent());

  Input& input = s.engine->ui().input();
  std::vector<std::uint8_t> shot, mask;
  bool captured = false;
  auto capture = [&] {
    if (s.options.screenshot.empty() && s.options.bodyMask.empty()) return;
    renderer.readPixels(shot);
    // Drawn over the frame just read: the mask comes last, before the swap.
    if (!s.options.bodyMask.empty())
      renderer.readTagMask(s.engine->scenes(), {std::string(kFinishTag), std::string(kEnemyTag)},
                           mask);
    captured = true;
  };
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool first = true;
  const bool wantTotals = !s.options.stats.empty();
  const StopSignals signals;  // SDL leaves them to us: a window ends as a headless run does
  while (true) {
    const double cpu0 = threadCpuSeconds();
    const auto t0 = Clock::now();
    Vec2 drawable = window->drawableSize();
    Vec2 points = window->windowSize();
    renderer.setViewport(static_cast<int>(drawable.x), static_cast<int>(drawable.y),
                         points.x > 0 ? drawable.x / points.x : 1.0);
    input.setScreenSize(drawable);
    router.setSizes(window->windowSize(), drawable);
    router.beginFrame(input);
    router.poll(input);
    if (router.quit()) break;
    followFocus(*s.engine, router);
    if (router.away()) window->waitForEvent(100);  // nothing to play: idle, not spin

    auto now = Clock::now();
    // A given --frame-time makes a window run the same game as a headless run (screenshots).
    float dt = s.options.fixedFrameTime ? static_cast<float>(s.options.frameTime)
               : first                  ? 1.0f / 60.0f
                                        : std::chrono::duration<float>(now - last).count();
    last = now;
    first = false;
    s.frame(dt);  // the engine caps a long frame itself
    if (wantTotals) s.stats.noteSceneSamples(renderer.stats().sceneSamples);
    s.stopBy(signals.received());
    bool done = s.done();
    if (done) capture();  // before presenting: the back buffer is undefined after a swap
    // The whole frame up to the picture being drawn; a swap that waits for the display's
    // refresh is left out (the finish makes the drawing happen before it), one that does not
    // wait is the cost of presenting and counts.
    const bool waits = window->vsync();
    if (wantTotals && waits) window->finish();
    if (!waits) window->swap();
    if (wantTotals)
      s.frameTotal(std::chrono::duration<double>(Clock::now() - t0).count(),
                   threadCpuSeconds() - cpu0);
    if (waits) window->swap();
    if (done) break;
    // Sound once the first frame is shown: its device takes a few milliseconds to open.
    audio.open();
    audio.pump();
  }
  if (!captured && (!s.options.screenshot.empty() || !s.options.bodyMask.empty())) {
    renderer.render(*s.engine);  // closed by the window: draw the last state once more
    capture();
  }
  if (const int failed = writeCaptures(s, renderer, shot, mask)) return failed;
  return s.finish();
}

}  // namespace corral
