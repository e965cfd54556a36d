#pragma once
// Everything one run of the game holds: options, services, the engine. The headless loop
// (runner.cpp) and the window loop (window_runner.cpp) both run a Session:
//
//   if (!s.start(extra)) return 1;
//   while (!s.done()) { /* push window input */ s.frame(dt); }
//   return s.finish();

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/run_stats.h"
#include "app/timed_physics.h"
#include "app/trace_writer.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/headless/recording.h"
#include "platform/physics.h"
#include "platform/settings_store.h"
#include "platform/simads/sim_ad_network.h"

namespace corral {

/// Hands every engine event to several sinks (the trace, the built-in player, the run).
class EventHub final : public EventSink {
 public:
  void add(EventSink* s) { sinks_.push_back(s); }
  void onEvent(double time, std::uint64_t frame, const Event& e) override {
    for (EventSink* s : sinks_) s->onEvent(time, frame, e);
  }

 private:
  std::vector<EventSink*> sinks_;
};

struct Session final : EventSink {
  explicit Session(const Options& o);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Builds the engine on the services chosen so far (the game's scenes, Bullet physics, the
  /// simulated ad network) and loads the first scene. Returns false (with a diagnostic) if
  /// that cannot be done.
  bool start(Services extra = {});

  /// One frame: the built-in player's touches, the engine's frame, the run's bookkeeping.
  void frame(float dt);
  /// The window's whole frame around the last frame() (its render and swap too); paused
  /// frames count nowhere.
  void frameTotal(double wallSeconds, double cpuSeconds) {
    if (lastCounted_) stats.addFrameTotal(wallSeconds, cpuSeconds);
  }
  /// Quit requested, a frame or time bound reached, or --levels completions made.
  bool done() const;
  /// Writes --stats and returns the exit code of the run: kSaveFailed when a changed setting
  /// is not stored, 1 when an output file could not be written, 128 + the signal that
  /// stopped the run, 1 when the run ended short of its --levels, else 0.
  int finish();
  static constexpr int kSaveFailed = 3;

  Options options;
  std::unique_ptr<SettingsStore> settings;
  StdoutLog log;
  /// Where the game's log lines go instead of stdout (benchmarks, tests); null: stdout.
  LogOut* logSink = nullptr;
  std::unique_ptr<TraceWriter> trace;
  std::unique_ptr<PhysicsBackend> physics;  // set before start() to replace the default
  std::unique_ptr<SimAdNetwork> ads;
  EventHub events;
  std::unique_ptr<AutoPlayer> autoplay;
  std::unique_ptr<Engine> engine;
  RunStats stats;
  long long frames = 0;
  int levelsCompleted = 0;
  /// The signal that stopped the run (SIGTERM, SIGINT, SIGHUP; SIGPIPE when the log's reader
  /// went away), else 0.
  int stopSignal = 0;
  /// Ends the run at the end of this frame, as a quit does, for this signal (0: none came).
  void stopBy(int sig);
  /// The renderer's figures of its last frame (bodies drawn, draw calls); the window sets it.
  std::function<void(long long& bodiesDrawn, long long& drawCalls)> renderStats;

  /// Whether a frame or time bound of the options has been reached.
  bool boundReached() const;
  /// Why the run stopped short of its --levels, for the player: the bound, or a quit.
  std::string endReason() const;

  void onEvent(double time, std::uint64_t frame, const Event& e) override;

 private:
  // A run without a window hears nothing and keeps nothing (a long run plays tens of
  // thousands of sounds; the trace already says which, and which vibrations and addresses).
  NullAudio silentAudio_;
  NullDevice headlessDevice_;
  int lastScene_ = -1;
  TimedPhysics* timed_ = nullptr;
  double wallSeconds_ = 0;
  bool lastCounted_ = false;  // the last frame() went into the statistics (not paused)
  bool eventful_ = false;     // the frame running now had more than swallows in it
  // From a win to a moment after its level-complete window.
  bool inWin_ = false;
  int winTail_ = -1;          // frames left after the window's call; -1: the window has not opened
  double sceneLoadedAt_ = 0;  // game time of the running scene's load (--progress)
  int wonCount_ = 0;          // the count of the last win
  static constexpr int kWinTailFrames = 30;
};

/// The user's data folder (or --data-dir).
std::filesystem::path dataFolder(const Options& o);

}  // namespace corral
