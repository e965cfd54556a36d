#include "platform/web/web_device.h"

#include <emscripten.h>

#include <string>

namespace corral::web {
namespace {

// EM_JS bodies are JavaScript: the C++ formatter would break them (=== and regexes).
// clang-format off
EM_JS(void, corral_vibrate, (int ms), {
  if (navigator.vibrate) navigator.vibrate(ms);
});

// The game opens an address a frame after the tap that asked for it, outside the tap's own
// event, and a popup blocker may refuse that: then the next tap or click on the page opens it.
EM_JS(void, corral_open_url, (const char* address), {
  var url = UTF8ToString(address);
  var w = window.open(url, "_blank");
  if (w) {
    w.opener = null;
    return;
  }
  if (window.corralUrlPending) return;
  window.corralUrlPending = url;
  var retry = function() {
    window.removeEventListener("pointerup", retry, true);
    var u = window.corralUrlPending;
    window.corralUrlPending = null;
    var again = window.open(u, "_blank");
    if (again) again.opener = null;
  };
  window.addEventListener("pointerup", retry, true);
});
// clang-format on

}  // namespace

void WebDevice::vibrate() { corral_vibrate(400); }  // as long as the phone's rumble

void WebDevice::openUrl(std::string_view address) { corral_open_url(std::string(address).c_str()); }

}  // namespace corral::web
