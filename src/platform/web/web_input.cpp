#include "platform/web/web_input.h"

#include <emscripten/html5.h>

#include <cstring>

namespace corral::web {
namespace {

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* w = static_cast<WebInput*>(user);
  w->sawTouch();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    Vec2 p{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        w->down(t.identifier, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        w->move(t.identifier, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        w->up(t.identifier, p);
        break;
      default:
        w->cancel(t.identifier);
        break;
    }
  }
  return EM_TRUE;  // no scrolling, no zoom, no mouse events made from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto* w = static_cast<WebInput*>(user);
  if (w->touchSeen() || e->button != 0) return EM_FALSE;
  Vec2 p{static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
  w->mouseAt(p);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      w->down(WebInput::kMouse, p);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      w->move(WebInput::kMouse, p);
      break;
    default:
      w->up(WebInput::kMouse, p);
      break;
  }
  return EM_TRUE;
}

// A drag that leaves the canvas ends where the mouse button goes up.
EM_BOOL onMouseUpAnywhere(int, const EmscriptenMouseEvent* e, void* user) {
  auto* w = static_cast<WebInput*>(user);
  if (!w->touchSeen() && e->button == 0) w->mouseReleased();
  return EM_FALSE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* user) {
  if (e->repeat || std::strcmp(e->key, "Escape") != 0) return EM_FALSE;
  static_cast<WebInput*>(user)->escape();
  return EM_TRUE;
}

}  // namespace

WebInput::WebInput(const char* canvas, Input& in) : canvas_(canvas), in_(in) { bind(true); }

WebInput::~WebInput() { bind(false); }

// One list for attaching and detaching, so the two can never disagree.
void WebInput::bind(bool on) {
  void* user = on ? this : nullptr;
  auto touch = on ? onTouch : nullptr;
  auto mouse = on ? onMouse : nullptr;
  emscripten_set_touchstart_callback(canvas_, user, EM_TRUE, touch);
  emscripten_set_touchmove_callback(canvas_, user, EM_TRUE, touch);
  emscripten_set_touchend_callback(canvas_, user, EM_TRUE, touch);
  emscripten_set_touchcancel_callback(canvas_, user, EM_TRUE, touch);
  emscripten_set_mousedown_callback(canvas_, user, EM_TRUE, mouse);
  emscripten_set_mousemove_callback(canvas_, user, EM_TRUE, mouse);
  emscripten_set_mouseup_callback(canvas_, user, EM_TRUE, mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE,
                                  on ? onMouseUpAnywhere : nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE,
                                  on ? onKey : nullptr);
}

void WebInput::setSizes(Vec2 cssPixels, Vec2 drawablePixels) {
  if (cssPixels.x > 0 && cssPixels.y > 0) css_ = cssPixels;
  if (drawablePixels.x > 0 && drawablePixels.y > 0) drawable_ = drawablePixels;
  fingers_.setDrawable(drawable_);
}

Vec2 WebInput::pixels(Vec2 css) const {
  return {css.x * drawable_.x / css_.x, (css_.y - css.y) * drawable_.y / css_.y};
}

void WebInput::down(long id, Vec2 css) { fingers_.down(id, pixels(css), in_); }
void WebInput::move(long id, Vec2 css) { fingers_.move(id, pixels(css), in_); }
void WebInput::up(long id, Vec2 css) { fingers_.up(id, pixels(css), in_); }
void WebInput::cancel(long id) { fingers_.cancel(id, in_); }

}  // namespace corral::web
