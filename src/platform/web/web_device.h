#pragma once
// The browser around the game: vibration through the vibration API where the browser has
// one (phones; elsewhere nothing, the trace still records the request), web addresses in a
// new tab.

#include <string_view>

#include "platform/services.h"

namespace corral::web {

class WebDevice final : public Device {
 public:
  void vibrate() override;
  void openUrl(std::string_view address) override;
};

}  // namespace corral::web
