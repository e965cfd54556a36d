#pragma once
// The signals that ask a run to stop: SIGTERM, SIGINT and SIGHUP (a closed terminal), in a
// window and without one alike (SDL is told to leave them to us). While a StopSignals lives,
// each only marks the run to stop: the loop finishes its frame and ends through the normal
// quit path, so the stats are written, the settings writer flushes and no temporary file stays
// behind. A second signal acts as usual (the handler is reset once it has run), so a run that
// does not stop can still be interrupted. SIGPIPE is ignored: a log write to a closed pipe
// fails instead, and the run ends through the same path (StdoutLog::broken).

#include <csignal>

namespace corral {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  /// The signal that asked the run to stop, or 0.
  int received() const { return received_; }

 private:
  static void onSignal(int sig);
  // A signal handler may only store to a lock-free atomic or a volatile sig_atomic_t.
  static volatile std::sig_atomic_t received_;
  struct sigaction oldTerm_ {};
  struct sigaction oldInt_ {};
  struct sigaction oldHup_ {};
  struct sigaction oldPipe_ {};
};

}  // namespace corral
