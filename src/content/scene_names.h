#pragma once
// Names of the scene objects that tools outside the scenes look up (the built-in player, the
// tests). Objects that a field or marker refers to carry that field's or marker's name.

#include "level/body_tags.h"  // the tags of the field's bodies

namespace corral::content {

inline constexpr const char* kStartMenuScene = "StartMenu";
inline constexpr const char* kCollector = "Collector";
inline constexpr const char* kCamera = "Camera";
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kRestartButton = "RestartButton";

}  // namespace corral::content
