#include "platform/web/local_storage.h"

#include <emscripten.h>

#include <cstdlib>

namespace corral::web {
namespace {

// Private browsing or a disabled store makes localStorage throw: then nothing is stored.
// EM_JS bodies are JavaScript: the C++ formatter would break them (=== and regexes).
// clang-format off
EM_JS(char*, corral_storage_get, (const char* key), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, corral_storage_set, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (e) {
    console.error("corral: cannot store settings: " + e);
    if (window.corralStorageFailed) window.corralStorageFailed();
    return 0;
  }
});
// clang-format on

}  // namespace

SettingsStorage::Found LocalStorage::read(std::string& text, std::string&) {
  char* p = corral_storage_get(key_.c_str());
  if (!p) return Found::Nothing;
  text = p;
  std::free(p);
  return Found::Text;
}

SettingsStorage::Written LocalStorage::write(const std::string& text, std::string& why) {
  if (corral_storage_set(key_.c_str(), text.c_str()) != 0) return Written::Done;
  why = "cannot store the settings in " + name() + " (full or disabled)";
  return Written::Failed;
}

std::string LocalStorage::keepAside(const std::string& text, std::string& why) {
  // A full store refuses the copy: then the damaged text must stay where it is.
  std::string aside = key_ + ".bad";
  if (corral_storage_set(aside.c_str(), text.c_str()) == 0) {
    why = "localStorage refused the copy";
    return {};
  }
  return "localStorage '" + aside + "'";
}

}  // namespace corral::web
