#pragma once
// Why the game stands still. Several may hold at once; play goes on when none is left.

#include <cstdint>
#include <string_view>

namespace corral {

enum class PauseReason : std::uint8_t {
  Player = 1,     // the pause button: the level's pause panel is open
  Focus = 2,      // the window lost focus, was minimised, or the app went to the background
  Hidden = 4,     // the browser tab is hidden
  Landscape = 8,  // the page cannot show the game as it is held (a phone turned sideways)
};

constexpr std::uint8_t bit(PauseReason r) { return static_cast<std::uint8_t>(r); }

constexpr std::string_view pauseReasonName(PauseReason r) {
  switch (r) {
    case PauseReason::Player:
      return "player";
    case PauseReason::Focus:
      return "focus";
    case PauseReason::Hidden:
      return "hidden";
    case PauseReason::Landscape:
      return "landscape";
  }
  return "";
}

}  // namespace corral
