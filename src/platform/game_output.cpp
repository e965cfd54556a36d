/*
 * Passes each output on to its backend first and then, only when a sink is set, reports it as an
 * event.
 */
#include "platform/game_output.h"

namespace corral {

void GameOutput::log(std::string_view line) {
  log_.line(line);
  if (tracing()) emit({EventKind::Log, line});
}

void GameOutput::openUrl(std::string_view address) {
  device_.openUrl(address);
  if (tracing()) emit({EventKind::Url, address});
}

void GameOutput::vibrate() {
  device_.vibrate();
  if (tracing()) emit({EventKind::Vibrate});
}

}  // namespace corral
