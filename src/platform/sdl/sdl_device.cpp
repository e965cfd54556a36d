/*
 * Opens the first haptic device that can rumble and keeps it until destruction, so a vibration
 * only plays an effect already prepared.
 */
#include "platform/sdl/sdl_device.h"

#include <SDL.h>

#include <string>

#include "platform/diagnostic.h"

namespace corral::sdl {

std::string_view platformName() { return SDL_GetPlatform(); }

SdlDevice::SdlDevice() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  subsystem_ = true;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
    } else if (h) {
      SDL_HapticClose(h);
    }
  }
}

SdlDevice::~SdlDevice() {
  // Closed before its subsystem quits, since quitting would leave the handle invalid.
  if (haptic_) SDL_HapticClose(haptic_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlDevice::vibrate() {
  // A phone's standard vibration is about 0.4 s.
  if (haptic_) SDL_HapticRumblePlay(haptic_, 0.8f, 400);
}

void SdlDevice::openUrl(std::string_view address) {
  // SDL takes a terminated string, which a string_view does not promise.
  std::string a(address);
  if (SDL_OpenURL(a.c_str()) != 0) diagnostic("cannot open " + a + ": " + SDL_GetError());
}

}  // namespace corral::sdl
