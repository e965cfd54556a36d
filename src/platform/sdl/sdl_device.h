#pragma once
// The device around the game on desktop and phone: vibration through SDL's haptic rumble when
// the machine has one (a phone does; a desktop usually not: then nothing, the engine's trace
// still records the request), web addresses through SDL_OpenURL.

#include <string_view>

#include "platform/services.h"

struct _SDL_Haptic;

namespace corral::sdl {

/// The platform SDL was built for, as SDL names it ("Linux", "Android", ...).
std::string_view platformName();

class SdlDevice final : public Device {
 public:
  SdlDevice();
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  bool hasRumble() const { return haptic_ != nullptr; }
  void vibrate() override;
  void openUrl(std::string_view address) override;

 private:
  _SDL_Haptic* haptic_ = nullptr;
  bool subsystem_ = false;
};

}  // namespace corral::sdl
