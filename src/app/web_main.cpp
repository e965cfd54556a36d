// corral in the browser, the page's front end: the page's address picks the options, the
// game runs on Bullet, the GL renderer on WebGL2 and the html5.h backend (platform/web/), one
// engine frame per animation frame. Game log lines go to the console exactly as to stdout.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/page_options.h"
#include "app/session.h"
#include "platform/ads_sdk.h"
#include "platform/game_clock.h"
#include "platform/gl/gl_renderer.h"
#include "platform/scene_registry.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/ui_router.h"
#include "platform/web/local_storage.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_device.h"
#include "platform/web/web_input.h"

namespace corral {
namespace {

constexpr const char* kCanvas = "#canvas";

// EM_JS bodies are JavaScript: the C++ formatter would break them (=== and regexes).
// clang-format off
EM_JS(char*, corral_page_query, (), {
  var q = window.location.search || "";
  var n = lengthBytesUTF8(q) + 1;
  var p = _malloc(n);
  stringToUTF8(q, p, n);
  return p;
});

// What a finished run leaves for the page (and the browser tests): its exit code and stats.
EM_JS(void, corral_page_finished, (int code, const char* stats), {
  window.corralStats = JSON.parse(UTF8ToString(stats));
  window.corralExit = code;
});

// The page's own cards (shell.html): thanks-for-playing after Exit, the notice of a lost
// graphics context.
EM_JS(void, corral_page_ended, (int code), {
  if (window.corralEnded) window.corralEnded(code);
});

EM_JS(int, corral_page_on_android, (), {
  return /Android/i.test(navigator.userAgent) ? 1 : 0;
});

EM_JS(void, corral_page_status, (const char* text), {
  var s = document.getElementById("status");
  if (s) s.textContent = UTF8ToString(text);
});
// clang-format on

std::string pageQuery() {
  char* p = corral_page_query();
  std::string q = p;
  std::free(p);
  return q;
}

class Page {
 public:
  Page(const Options& o, bool fixedFrameTime)
      : session_(o), audio_(o.seed), fixedFrameTime_(fixedFrameTime) {
    current = this;
  }
  ~Page() { current = nullptr; }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  /// The running page, for the read-only probes below (null before it starts).
  static Page* current;
  Engine* engine() { return session_.engine.get(); }
  long long frames() const { return session_.frames; }
  const gl::GlRenderer* renderer() const { return renderer_.get(); }
  /// Seconds spent in the game's own frames so far (the page's script, not the browser's work).
  double frameSeconds() const { return frameSeconds_; }

  bool open() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;  // as the desktop window
    context_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context_ <= 0 ||
        emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
      std::fprintf(stderr, "corral: this browser gives no WebGL2 context\n");
      return false;
    }
    renderer_ = std::make_unique<gl::GlRenderer>(gl::GlFlavor::Es30);
    if (!renderer_->ok()) {
      std::fprintf(stderr, "corral: renderer on WebGL2: %s\n", renderer_->error().c_str());
      return false;
    }
    session_.settings = std::make_unique<SettingsStore>(std::make_unique<web::LocalStorage>());
    Services services;
    services.audio = &audio_;
    services.device = &device_;
    services.renderer = renderer_.get();
    if (!session_.start(services)) return false;
    session_.renderStats = [this](long long& bodiesDrawn, long long& drawCalls) {
      bodiesDrawn = renderer_->stats().bodiesDrawn;
      drawCalls = renderer_->stats().drawCalls;
    };
    auto* overlay = dynamic_cast<AdOverlay*>(&session_.engine->ads());
    renderer_->setOverlay(overlay);
    input_ = std::make_unique<web::WebInput>(kCanvas, session_.engine->ui().input());
    input_->setOverlay(overlay);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &Page::onVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, &Page::onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, &Page::onContextRestored);
    return true;
  }

  /// The page's landscape card covers the game: it stands still until the phone is upright.
  void setLandscape(bool on) {
    if (Engine* e = engine(); e && !finished_)
      on ? e->pause(PauseReason::Landscape) : e->resume(PauseReason::Landscape);
  }
  /// The phone's back gesture, caught by the page: the game's back key for one frame.
  void back() {
    if (input_ && !finished_) input_->escape();
  }

  static void tick(void* self) { static_cast<Page*>(self)->frame(); }

 private:
  using Clock = std::chrono::steady_clock;

  // A lost context draws nothing (its calls do nothing) and play goes on; once the browser
  // gives it back, the renderer builds every GL object again.
  static EM_BOOL onContextLost(int, const void*, void* self) {
    static_cast<Page*>(self)->contextLost_ = true;
    return EM_TRUE;
  }
  static EM_BOOL onContextRestored(int, const void*, void* self) {
    auto* page = static_cast<Page*>(self);
    page->contextLost_ = false;
    emscripten_webgl_make_context_current(page->context_);
    page->renderer_->rebuild();
    if (!page->renderer_->ok())
      std::fprintf(stderr, "corral: renderer after a lost context: %s\n",
                   page->renderer_->error().c_str());
    return EM_TRUE;
  }

  static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<Page*>(self)->setHidden(e->hidden != 0);
    return EM_FALSE;
  }

  // While hidden the game is paused and the loop idles; coming back, the time away counts
  // as one paused frame and play goes on with an ordinary frame, not with a burst of fixed
  // steps for the time the page was away.
  void setHidden(bool hidden) {
    if (hidden == hidden_ || finished_) return;
    hidden_ = hidden;
    Engine* e = engine();
    if (!e) return;
    if (hidden) {
      e->pause(PauseReason::Hidden);
      hiddenAt_ = Clock::now();
      return;
    }
    session_.frame(std::chrono::duration<float>(Clock::now() - hiddenAt_).count());
    e->resume(PauseReason::Hidden);
  }

  void fitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    // The canvas has the screen's own pixels (up to three per CSS pixel) whatever the frame
    // budget, so the UI drawn on it stays sharp; only the 3D scene follows the budget.
    double ratio = gl::RenderScale::backingRatio(emscripten_get_device_pixel_ratio());
    int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
    if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
    Vec2 drawable{static_cast<float>(w), static_cast<float>(h)};
    renderer_->setViewport(w, h, ratio);
    session_.engine->ui().input().setScreenSize(drawable);
    input_->setSizes({static_cast<float>(cssW), static_cast<float>(cssH)}, drawable);
  }

  void frame() {
    if (finished_) return;
    if (hidden_) {
      resumed_ = true;
      return;
    }
    fitCanvas();
    input_->beginFrame();
    auto now = Clock::now();
    float dt = fixedFrameTime_ ? static_cast<float>(session_.options.frameTime)
               : resumed_      ? 1.0f / 60.0f
                               : std::chrono::duration<float>(now - last_).count();
    last_ = now;
    resumed_ = false;
    session_.frame(dt);  // the engine caps a long frame itself
    frameSeconds_ += std::chrono::duration<double>(Clock::now() - now).count();
    if (session_.done()) finish();
  }

  void finish() {
    finished_ = true;
    emscripten_cancel_main_loop();
    int code = session_.finish();
    std::string stats = session_.stats.json(session_.engine->clock().time().time, frameSeconds_,
                                            session_.engine->clock().pausedSeconds());
    corral_page_finished(code, stats.c_str());
    // A page cannot close its tab: it thanks the player and offers a fresh run.
    if (code != 0) corral_page_status("The game ended with an error (see the console).");
    corral_page_ended(code);
  }

  Session session_;
  web::WebAudio audio_;
  web::WebDevice device_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  std::unique_ptr<gl::GlRenderer> renderer_;
  std::unique_ptr<web::WebInput> input_;
  Clock::time_point last_ = Clock::now();
  double frameSeconds_ = 0;  // spent in the game's frames, as the native run counts it
  bool hidden_ = false;
  Clock::time_point hiddenAt_ = Clock::now();
  bool resumed_ = true;
  bool finished_ = false;
  bool contextLost_ = false;
  bool fixedFrameTime_ = false;  // frametime= in the address: each frame is that long in game time
};

Page* Page::current = nullptr;

}  // namespace

}  // namespace corral

// What the page's script tells the game.
extern "C" {
EMSCRIPTEN_KEEPALIVE void corral_page_landscape(int on) {
  if (corral::Page::current) corral::Page::current->setLandscape(on != 0);
}
EMSCRIPTEN_KEEPALIVE void corral_page_back() {
  if (corral::Page::current) corral::Page::current->back();
}
}

// Read-only probes of the running game for the browser tests and the page's console.
extern "C" {
EMSCRIPTEN_KEEPALIVE int corral_probe_position(const char* name, float* xyz) {
  corral::Page* p = corral::Page::current;
  corral::GameObject* o = p && p->engine() ? p->engine()->scenes().find(name) : nullptr;
  if (!o) return 0;
  corral::Vec3 v = o->position();
  xyz[0] = v.x;
  xyz[1] = v.y;
  xyz[2] = v.z;
  return 1;
}
EMSCRIPTEN_KEEPALIVE int corral_probe_setting(const char* key, int fallback) {
  corral::Page* p = corral::Page::current;
  return p && p->engine() ? p->engine()->settings().getInt(key, fallback) : fallback;
}
EMSCRIPTEN_KEEPALIVE double corral_probe_time() {
  corral::Page* p = corral::Page::current;
  return p && p->engine() ? p->engine()->clock().time().time : -1;
}
// The drawable rectangle of a UI object (x, y from the bottom left, w, h) and whether it shows.
EMSCRIPTEN_KEEPALIVE int corral_probe_rect(const char* name, float* xywh) {
  corral::Page* p = corral::Page::current;
  corral::GameObject* o = p && p->engine() ? p->engine()->scenes().find(name) : nullptr;
  const auto* rt = o ? o->getComponent<corral::RectTransform>() : nullptr;
  if (!rt) return 0;
  corral::Rect r = rt->screenRect(p->engine()->ui().input().screenSize());
  xywh[0] = r.x;
  xywh[1] = r.y;
  xywh[2] = r.w;
  xywh[3] = r.h;
  const auto* img = o->getComponent<corral::Image>();
  return o->activeInHierarchy() && img && img->shown() ? 1 : 2;
}
EMSCRIPTEN_KEEPALIVE int corral_probe_scene() {
  corral::Page* p = corral::Page::current;
  return p && p->engine() ? p->engine()->scenes().activeIndex() : -1;
}
EMSCRIPTEN_KEEPALIVE double corral_probe_frames() {
  corral::Page* p = corral::Page::current;
  return p ? static_cast<double>(p->frames()) : -1;
}
// What the last frame drew: the scene's size as the frame budget chose it, the drawable's
// size, the seconds spent in the game's frames so far, the budget (the display's refresh
// as the frames showed it) and the scene's samples per pixel (seven numbers).
EMSCRIPTEN_KEEPALIVE int corral_probe_render(double* out) {
  corral::Page* p = corral::Page::current;
  if (!p || !p->renderer()) return 0;
  const corral::gl::GlRenderer& r = *p->renderer();
  out[0] = r.stats().sceneWidth;
  out[1] = r.stats().sceneHeight;
  out[2] = r.width();
  out[3] = r.height();
  out[4] = p->frameSeconds();
  out[5] = r.renderScale().budget();
  out[6] = r.stats().sceneSamples;
  return 1;
}
}

int main() {
  std::vector<std::string> problems;
  const std::string query = corral::pageQuery();
  bool fixedFrameTime = false;
  corral::Options options = corral::optionsFromQuery(query, problems, &fixedFrameTime);
  // An Android browser is a phone: its back gesture is the back key, unless the address says
  // otherwise.
  if (query.find("platform=") == std::string::npos && corral::corral_page_on_android())
    options.android = true;
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  // The page outlives main: the browser calls the frame loop after main has returned.
  static std::unique_ptr<corral::Page> page;
  page = std::make_unique<corral::Page>(options, fixedFrameTime);
  if (!page->open()) {
    corral::corral_page_status("This browser cannot run the game (see the console).");
    return 1;
  }
  corral::corral_page_status("");
  emscripten_set_main_loop_arg(&corral::Page::tick, page.get(), 0, 1);
  return 0;
}
