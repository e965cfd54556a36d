// Fuzz target: any bytes as the text of a settings file.
//
// Beyond not crashing: what the loader keeps must survive a save and a reload unchanged
// (no key twice, nothing dropped or altered), and it never counts more bad lines than
// the text has lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/settings_store.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "settings fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::pair<std::string, int>> entries;
  const int bad = corral::SettingsStore::parse(text, entries);
  const auto lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (bad < 0 || bad > lines) fail("bad-line count out of range");
  for (std::size_t i = 0; i < entries.size(); ++i)
    for (std::size_t j = i + 1; j < entries.size(); ++j)
      if (entries[i].first == entries[j].first) fail("a key kept twice");

  const std::string saved = corral::SettingsStore::serialize(entries);
  std::vector<std::pair<std::string, int>> reloaded;
  if (corral::SettingsStore::parse(saved, reloaded) != 0) fail("saved text does not parse");
  if (reloaded != entries) fail("saved text reloads differently");
  return 0;
}
