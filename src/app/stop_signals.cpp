/*
 * Construction installs the handlers and destruction puts the previous ones back, while a static
 * flag carries the signal number from handler to run loop.
 */
#include "app/stop_signals.h"

namespace corral {

volatile std::sig_atomic_t StopSignals::received_ = 0;

void StopSignals::onSignal(int sig) {
  if (received_ == 0) received_ = sig;
}

StopSignals::StopSignals() {
  // Cleared before the handlers go in: a number left by an earlier instance would stop this run at
  // once.
  received_ = 0;
  struct sigaction sa {};
  sa.sa_handler = &StopSignals::onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // the second signal takes its default action
  sigaction(SIGTERM, &sa, &oldTerm_);
  sigaction(SIGINT, &sa, &oldInt_);
  sigaction(SIGHUP, &sa, &oldHup_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &oldPipe_);
}

StopSignals::~StopSignals() {
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGHUP, &oldHup_, nullptr);
  sigaction(SIGPIPE, &oldPipe_, nullptr);
}

}  // namespace corral
