#pragma once
// Everything one run of the game holds: options, services, the engine. The headless loop
// (runner.cpp) and the window loop (window_runner.cpp) both run a Session.

#include <filesystem>
#include <memory>

#include "app/options.h"
#include "app/trace_writer.h"
#include "platform/engine.h"
#include "platform/headless/recording.h"

namespace corral {

struct Session {
  explicit Session(const Options& o);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Builds the engine on the services chosen so far and loads the first scene.
  /// Returns false (with a diagnostic) if that cannot be done.
  bool start(Services extra = {});

  Options options;
  std::unique_ptr<SettingsStore> settings;
  StdoutLog log;
  std::unique_ptr<TraceWriter> trace;
  std::unique_ptr<PhysicsBackend> physics;
  std::unique_ptr<Engine> engine;
  long long frames = 0;

  /// Whether a frame or time bound of the options has been reached.
  bool boundReached() const;
};

/// The user's data folder (or --data-dir).
std::filesystem::path dataFolder(const Options& o);

int runHeadless(Session& s);
/// Opens the window and runs the game in it; defined by the window backend's runner.
int runWindow(Session& s);

}  // namespace corral
