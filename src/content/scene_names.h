#pragma once
// Names of the scene objects that tools outside the scenes look up (the built-in player, the
// tests). Objects that a field or marker refers to carry that field's or marker's name.

namespace corral::content {

inline constexpr const char* kStartMenuScene = "StartMenu";
inline constexpr const char* kCollector = "Collector";
inline constexpr const char* kCamera = "Camera";
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kRestartButton = "RestartButton";
inline constexpr const char* kFinishTag = "Finish";
inline constexpr const char* kEnemyTag = "Enemy";

}  // namespace corral::content
