#include "app/stop_signals.h"

namespace corral {

volatile std::sig_atomic_t StopSignals::received_ = 0;

void StopSignals::onSignal(int sig) { received_ = sig; }

StopSignals::StopSignals() {
  received_ = 0;
  struct sigaction sa {};
  sa.sa_handler = &StopSignals::onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // the second signal takes its default action
  sigaction(SIGTERM, &sa, &oldTerm_);
  sigaction(SIGINT, &sa, &oldInt_);
}

StopSignals::~StopSignals() {
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGINT, &oldInt_, nullptr);
}

}  // namespace corral
