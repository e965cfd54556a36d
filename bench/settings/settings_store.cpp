// The settings store: loading a text of N distinct keys (linear in N), and what a changed
// value costs the game thread when the file is written on that thread and when the writer
// thread takes it (the disk's flushes then wait off the frame).

#include "platform/settings_store.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/native/settings_writer.h"
#include "platform/settings_file.h"

namespace corral {
namespace {

namespace fs = std::filesystem;

void LoadDistinctKeys(benchmark::State& state) {
  std::string text;
  for (int k = 0; k < state.range(0); ++k)
    text += "Key" + std::to_string(k) + "=" + std::to_string(k) + "\n";
  for (auto _ : state) {
    std::vector<std::pair<std::string, int>> entries;
    benchmark::DoNotOptimize(SettingsStore::parse(text, entries));
  }
  state.SetComplexityN(state.range(0));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(LoadDistinctKeys)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

struct Folder {
  fs::path path;
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "corral-bench-settings-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The game's three keys; each iteration changes the resume level, as a won level does.
void ChangedValueOnTheGameThread(benchmark::State& state) {
  const bool writer = state.range(0) == 1;
  Folder dir;
  std::unique_ptr<SettingsStorage> file = std::make_unique<SettingsFile>(dir.path / "settings.ini");
  if (writer) file = std::make_unique<SettingsWriter>(std::move(file));
  SettingsStore store(std::move(file));
  store.setInt("SOUND", 1);
  store.setInt("VIBRATE", 1);
  int level = 0;
  for (auto _ : state) {
    store.setInt("HighLevel", ++level);
    store.reportWrites();
  }
  store.flush();
  state.SetLabel(writer ? "writer thread" : "on the game thread");
  state.counters["files_written"] = static_cast<double>(store.diskWrites());
}
BENCHMARK(ChangedValueOnTheGameThread)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace corral

BENCHMARK_MAIN();
