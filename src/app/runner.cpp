#include "app/runner.h"

#include <cstdio>
#include <cstdlib>

#include "app/session.h"

namespace corral {
namespace {

std::vector<SceneDef> placeholderScenes() {
  // The start menu until the game's content lands.
  return {{"StartMenu", [](Engine& e) { e.createObject("Camera"); }}};
}

}  // namespace

std::filesystem::path dataFolder(const Options& o) {
  if (!o.dataDir.empty()) return o.dataDir;
  // The user's data folder, as SDL's pref path gives it on desktop Linux.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "corral";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "corral";
  return ".";
}

Session::Session(const Options& o) : options(o) {}

bool Session::start(Services extra) {
  settings = std::make_unique<SettingsStore>(dataFolder(options) / "settings.ini");
  if (!options.trace.empty()) {
    trace = std::make_unique<TraceWriter>(options.trace);
    if (!trace->ok()) {
      std::fprintf(stderr, "corral: cannot write trace file %s\n", options.trace.c_str());
      return false;
    }
  }
  Services s = extra;
  s.log = &log;
  s.settings = settings.get();
  s.events = trace.get();
  if (!s.physics && physics) s.physics = physics.get();
  engine = std::make_unique<Engine>(s, options.seed);
  engine->input().setAndroid(options.android);
  engine->setScenes(placeholderScenes());
  return engine->loadSceneNow(engine->hasScene(options.level) ? options.level : 0);
}

bool Session::boundReached() const {
  if (options.frames && frames >= *options.frames) return true;
  if (options.seconds && engine->time().time >= *options.seconds) return true;
  return false;
}

int runHeadless(Session& s) {
  if (!s.start()) return 1;
  const auto dt = static_cast<float>(s.options.frameTime);
  while (!s.engine->quitRequested() && !s.boundReached()) {
    if (!s.options.frames && !s.options.seconds && !s.options.autoplay) break;
    s.engine->frame(dt);
    ++s.frames;
  }
  return 0;
}

int run(const Options& o) {
  Session session(o);
  if (o.headless) return runHeadless(session);
  return runWindow(session);
}

}  // namespace corral
