#include "app/runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/trace_writer.h"
#include "platform/engine.h"
#include "platform/headless/recording.h"

namespace corral {
namespace {

std::filesystem::path dataFolder(const Options& o) {
  if (!o.dataDir.empty()) return o.dataDir;
  // The user's data folder, as SDL's pref path would give on desktop Linux.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "corral";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "corral";
  return ".";
}

std::vector<SceneDef> placeholderScenes() {
  // The start menu until the game's content lands.
  return {{"StartMenu", [](Engine& e) { e.createObject("Camera"); }}};
}

}  // namespace

int run(const Options& o) {
  if (!o.headless) {
    std::fprintf(stderr, "corral: no window backend in this build yet; running headless\n");
  }
  SettingsStore settings(dataFolder(o) / "settings.ini");
  StdoutLog log;
  std::unique_ptr<TraceWriter> trace;
  if (!o.trace.empty()) {
    trace = std::make_unique<TraceWriter>(o.trace);
    if (!trace->ok()) {
      std::fprintf(stderr, "corral: cannot write trace file %s\n", o.trace.c_str());
      return 2;
    }
  }
  Services services;
  services.log = &log;
  services.settings = &settings;
  services.events = trace.get();
  Engine engine(services, o.seed);
  engine.input().setAndroid(o.android);
  engine.setScenes(placeholderScenes());
  if (!engine.loadSceneNow(engine.hasScene(o.level) ? o.level : 0)) return 1;

  long long frames = 0;
  const auto dt = static_cast<float>(o.frameTime);
  while (!engine.quitRequested()) {
    if (o.frames && frames >= *o.frames) break;
    if (o.seconds && engine.time().time >= *o.seconds) break;
    if (!o.frames && !o.seconds && !o.autoplay) break;  // nothing to play headless yet
    engine.frame(dt);
    ++frames;
  }
  return 0;
}

}  // namespace corral
