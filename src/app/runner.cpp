#include "app/runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/session.h"
#include "app/thread_clock.h"
#include "content/game_scenes.h"
#include "level/level_classes.h"
#include "platform/settings_keys.h"
#ifdef CORRAL_HAVE_BULLET
#include "platform/bullet/bullet_physics.h"
#endif
#ifdef CORRAL_HAVE_SETTINGS_WRITER
#include "platform/native/settings_writer.h"
#endif
#include "platform/settings_file.h"

namespace corral {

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

// The game writes only 0 or 1 under these keys; anything else came from a hand edit or damage.
// The value is kept as stored (each reader decides what it means); the player is told once.
static void reportOddSwitchValues(const SettingsStore& s) {
  for (const char* key : {keys::kSound, keys::kVibrate}) {
    const int v = s.getInt(key, 1);
    if (s.has(key) && v != 0 && v != 1)
      std::fprintf(stderr,
                   "corral: stored %s=%d is neither 0 nor 1; play treats it as off, its switch "
                   "as on\n",
                   key, v);
  }
}

bool Session::start(Services extra) {
  // A host that keeps settings elsewhere (the browser's localStorage) sets them first.
  if (!settings) {
    std::unique_ptr<SettingsStorage> file =
        std::make_unique<SettingsFile>(dataFolder(options) / "settings.ini");
#ifdef CORRAL_HAVE_SETTINGS_WRITER
    file = std::make_unique<SettingsWriter>(std::move(file));  // the disk waits off the frame
#endif
    settings = std::make_unique<SettingsStore>(std::move(file));
  }
  reportOddSwitchValues(*settings);
  if (!options.trace.empty()) {
    trace = std::make_unique<TraceWriter>(options.trace);
    if (!trace->ok()) {
      std::fprintf(stderr, "corral: cannot write trace file %s\n", options.trace.c_str());
      return false;
    }
    events.add(trace.get());
  }
  events.add(this);
  if (!physics) {
#ifdef CORRAL_HAVE_BULLET
    physics = std::make_unique<BulletPhysics>();
#else
    physics = std::make_unique<NullPhysics>();
#endif
  }
  auto timed = std::make_unique<TimedPhysics>(std::move(physics));
  timed_ = timed.get();
  physics = std::move(timed);
  ads = std::make_unique<SimAdNetwork>(parseAdMode(options.ads).value_or(AdMode::Offline),
                                       options.seed, options.headless);
  if (options.autoplay) {
    autoplay = std::make_unique<AutoPlayer>(options.seed, ads.get());
    events.add(autoplay.get());
  }
  Services s = extra;
  s.log = logSink ? logSink : &log;
  s.settings = settings.get();
  s.events = &events;
  s.physics = physics.get();
  if (!s.audio) s.audio = &silentAudio_;
  if (!s.ads) s.ads = ads.get();
  engine = std::make_unique<Engine>(s, options.seed);
  engine->addFrameHook(ads.get());
  engine->input().setAndroid(options.android);
  prepareLevelClasses();
  engine->setScenes(content::gameScenes());
  return engine->loadSceneNow(engine->hasScene(options.level) ? options.level : 0);
}

void Session::onEvent(double, std::uint64_t, const Event& e) {
  if (e.kind == EventKind::Call && e.c == "LevelCompleteWindow") ++levelsCompleted;
  // A swallow (its sound and its count) is the stuff of a steady frame; anything else is a
  // scene load, a stage advance, a window, a win or a loss.
  const bool swallow = e.kind == EventKind::Sound ||
                       (e.kind == EventKind::Log && e.a.substr(0, 10) == "Counter...");
  if (!swallow) eventful_ = true;
}

void Session::frame(float dt) {
  if (engine->paused()) {
    // The game stands still: the built-in player waits with it, and the frame counts only
    // towards the paused time (its cost is not the game's).
    engine->frame(dt);
    ++frames;
    return;
  }
  const std::uint64_t allocs0 = stats.allocations ? stats.allocations() : 0;
  eventful_ = false;
  if (autoplay) autoplay->beforeFrame(*engine);
  const double cpu0 = threadCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  engine->frame(dt);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = threadCpuSeconds() - cpu0;
  settings->reportWrites();
  wallSeconds_ += wall;
  const TimedPhysics::Steps steps = timed_ ? timed_->take() : TimedPhysics::Steps{};
  RunStats::Frame f{wall, steps.wallSeconds, engine->physics().backend().simulatedBodies(), 0, 0};
  f.cpuSeconds = cpu;
  f.physicsSteps = steps.count;
  f.physicsCpuSeconds = steps.cpuSeconds;
  f.stepMaxSeconds = steps.wallMaxSeconds;
  f.stepCpuMaxSeconds = steps.cpuMaxSeconds;
  f.bodiesAwakeMax = steps.awakeMax;
  if (renderStats) renderStats(f.bodiesDrawn, f.drawCalls);
  if (const int scene = engine->activeSceneIndex(); scene != lastScene_) {
    lastScene_ = scene;
    // The last level's field has just been freed: hand its pages back to the system, or a
    // small level after a big one holds the big one's memory.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  }
  f.steady = !eventful_ && frames > 0;
  if (stats.allocations) f.allocations = stats.allocations() - allocs0;
  stats.add(f);
  stats.noteSparks(engine->particleSystem().sparksAlive());
  if (frames == 0) stats.markAllocations();
  ++frames;
  // The completion is counted when the window's call has run, so the resume level is stored.
  if (options.levels > 0 && levelsCompleted >= options.levels) engine->requestQuit();
}

bool Session::boundReached() const {
  if (options.frames && frames >= *options.frames) return true;
  if (options.seconds && engine->time().time >= *options.seconds) return true;
  return false;
}

bool Session::done() const { return engine->quitRequested() || boundReached(); }

int Session::finish() {
  settings->flush();  // every value set is on disk (or reported) before the run ends
  if (!options.stats.empty()) {
    std::ofstream out(options.stats);
    out << stats.json(engine->time().time, wallSeconds_, engine->pausedSeconds()) << '\n';
    if (!out) {
      std::fprintf(stderr, "corral: cannot write stats file %s\n", options.stats.c_str());
      return 1;
    }
  }
  if (options.levels > 0 && levelsCompleted < options.levels) return 1;
  return 0;
}

int runHeadless(Session& s) {
  if (!s.start()) return 1;
  if (!s.options.screenshot.empty())
    std::fprintf(stderr, "corral: no frame is drawn headless; --screenshot needs the window\n");
  const auto dt = static_cast<float>(s.options.frameTime);
  // Without a bound or the built-in player nothing would ever happen: one frame, then stop.
  const bool open = s.options.frames || s.options.seconds || s.options.autoplay;
  do {
    s.frame(dt);
  } while (open && !s.done());
  return s.finish();
}

int run(const Options& o, std::uint64_t (*allocations)()) {
  Session session(o);
  session.stats.allocations = allocations;
  if (o.headless) return runHeadless(session);
  return runWindow(session);
}

}  // namespace corral
