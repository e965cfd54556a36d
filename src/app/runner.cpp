#include "app/runner.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/stop_signals.h"
#include "app/thread_clock.h"
#include "content/game_scenes.h"
#include "level/level_classes.h"
#include "platform/output_file.h"
#include "platform/settings_keys.h"
#ifdef CORRAL_HAVE_BULLET
#include "platform/bullet/bullet_physics.h"
#endif
#ifdef CORRAL_HAVE_SETTINGS_WRITER
#include "platform/native/settings_writer.h"
#endif
#include "platform/effects.h"
#include "platform/game_clock.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"
#include "platform/settings_file.h"
#include "platform/ui_router.h"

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

static const char* signalName(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    case SIGPIPE:
      return "SIGPIPE";
    default:
      return "SIGTERM";
  }
}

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
      std::fprintf(stderr, "corral: cannot write trace file %s: %s\n", options.trace.c_str(),
                   trace->error().c_str());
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
  timed_->stats = &stats;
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
  if (!s.device) s.device = &headlessDevice_;
  if (!s.ads) s.ads = ads.get();
  engine = std::make_unique<Engine>(s, options.seed);
  engine->addFrameHook(ads.get());
  engine->ui().input().setAndroid(options.android);
  prepareLevelClasses();
  engine->scenes().setScenes(content::gameScenes());
  return engine->loadSceneNow(engine->scenes().hasScene(options.level) ? options.level : 0);
}

void Session::onEvent(double time, std::uint64_t, const Event& e) {
  if (e.kind == EventKind::Call && e.c == "LevelCompleteWindow") {
    ++levelsCompleted;
    winTail_ = kWinTailFrames;
    if (options.progress)
      std::fprintf(stderr, "corral: level %d won: %d bodies in %.1f s of game time\n",
                   engine->scenes().activeIndex(), wonCount_, time - sceneLoadedAt_);
  }
  if (e.kind == EventKind::SceneLoad) {
    inWin_ = false;  // the next level's load is no part of it
    sceneLoadedAt_ = time;
  }
  if (e.kind == EventKind::WinReached) {
    inWin_ = true;
    winTail_ = -1;
    wonCount_ = static_cast<int>(e.n);
  }
  // A swallow (its sound, its count and the count's log line) is the stuff of a steady frame;
  // anything else is a scene load, a stage advance, a window, a win or a loss. Every other log
  // line comes with one of those.
  const bool swallow =
      e.kind == EventKind::Sound || e.kind == EventKind::BodyCounted || e.kind == EventKind::Log;
  if (!swallow) eventful_ = true;
}

void Session::frame(float dt) {
  lastCounted_ = false;
  if (engine->clock().paused()) {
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
  if (const int scene = engine->scenes().activeIndex(); scene != lastScene_) {
    lastScene_ = scene;
    // The last level's field has just been freed: hand its pages back to the system, or a
    // small level after a big one holds the big one's memory.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  }
  f.steady = !eventful_ && frames > 0;
  f.win = inWin_;
  if (winTail_ >= 0 && winTail_-- == 0) inWin_ = false;
  if (stats.allocations) f.allocations = stats.allocations() - allocs0;
  stats.add(f);
  if (log.broken() && stopSignal == 0) {
    std::fprintf(stderr, "corral: the standard output was closed (broken pipe); the run ends\n");
    stopBy(SIGPIPE);
  }
  stats.noteSparks(engine->effects().particles().sparksAlive());
  if (frames == 0) stats.markAllocations();
  ++frames;
  lastCounted_ = true;
  // The completion is counted when the window's call has run, so the resume level is stored.
  if (options.levels > 0 && levelsCompleted >= options.levels) engine->requestQuit();
}

void Session::stopBy(int sig) {
  if (sig == 0 || stopSignal != 0) return;
  stopSignal = sig;
  engine->requestQuit();  // the frame is done: end as a quit does
}

bool Session::boundReached() const {
  if (options.frames && frames >= *options.frames) return true;
  if (options.seconds && engine->clock().time().time >= *options.seconds) return true;
  return false;
}

bool Session::done() const { return engine->quitRequested() || boundReached(); }

int Session::finish() {
  settings->flush();  // every value set is on disk (or reported) before the run ends
  // Every file the run was asked for is whole, or the run says which is not and fails.
  bool written = true;
  if (trace && !trace->close()) {
    std::fprintf(stderr, "corral: cannot write trace file %s: %s\n", options.trace.c_str(),
                 trace->error().c_str());
    written = false;
  }
  if (!options.stats.empty()) {
    OutputFile out(options.stats);
    out.write(
        stats.json(engine->clock().time().time, wallSeconds_, engine->clock().pausedSeconds()) +
        '\n');
    if (!out.close()) {
      std::fprintf(stderr, "corral: cannot write stats file %s: %s\n", options.stats.c_str(),
                   out.error().c_str());
      written = false;
    }
  }
  if (const auto& lost = settings->unsaved(); !lost.empty()) {
    std::string keys;
    for (const std::string& k : lost) keys += (keys.empty() ? "" : ", ") + k;
    std::fprintf(stderr, "corral: the run ends with settings not saved (%s): %s\n", keys.c_str(),
                 settings->unsavedWhy().c_str());
    return kSaveFailed;
  }
  if (!written) return 1;
  if (stopSignal != 0) {
    // As a shell reports a run ended by a signal, once everything is written; a closed pipe
    // has said so already.
    if (stopSignal == SIGPIPE) {
    } else if (options.levels > 0 && levelsCompleted < options.levels) {
      std::fprintf(stderr, "corral: %s with %d of the %d levels asked for won\n",
                   endReason().c_str(), levelsCompleted, options.levels);
    } else {
      std::fprintf(stderr, "corral: the run was stopped by %s\n", signalName(stopSignal));
    }
    return 128 + stopSignal;
  }
  if (options.levels > 0 && levelsCompleted < options.levels) {
    std::fprintf(stderr, "corral: %s with %d of the %d levels asked for won\n", endReason().c_str(),
                 levelsCompleted, options.levels);
    return 1;
  }
  return 0;
}

std::string Session::endReason() const {
  char buf[96];
  if (options.frames && frames >= *options.frames)
    std::snprintf(buf, sizeof buf, "the run reached --frames %lld", *options.frames);
  else if (options.seconds && engine->clock().time().time >= *options.seconds)
    std::snprintf(buf, sizeof buf, "the run reached --seconds %g", *options.seconds);
  else if (stopSignal != 0)
    std::snprintf(buf, sizeof buf, "the run was stopped by %s", signalName(stopSignal));
  else
    std::snprintf(buf, sizeof buf, "the run was ended");
  return buf;
}

int runHeadless(Session& s) {
  if (!s.start()) return 1;
  const auto dt = static_cast<float>(s.options.frameTime);
  // Without a bound or the built-in player nothing would ever happen: one frame, then stop.
  const bool open = s.options.frames || s.options.seconds || s.options.autoplay;
  const StopSignals signals;
  do {
    s.frame(dt);
    s.stopBy(signals.received());
  } while (open && !s.done());
  return s.finish();
}

}  // namespace corral
