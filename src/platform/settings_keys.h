#pragma once
// The three settings keys, spelled once. StartMenuScript's class constants name these; every
// reader and writer in the game goes through them.

namespace corral::keys {
inline constexpr const char* kSound = "SOUND";
inline constexpr const char* kVibrate = "VIBRATE";
inline constexpr const char* kHighLevel = "HighLevel";
}  // namespace corral::keys
