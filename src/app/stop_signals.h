#pragma once
// SIGTERM and SIGINT in a run without a window (the window gets them from SDL as a quit).
// While a StopSignals lives, either signal only marks the run to stop: the loop finishes its
// frame and ends through the normal quit path, so the stats are written, the settings writer
// flushes and no temporary file stays behind. A second signal acts as usual (the handler is
// reset once it has run), so a run that does not stop can still be interrupted.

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
};

}  // namespace corral
