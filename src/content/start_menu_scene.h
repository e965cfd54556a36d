#pragma once
// Builds the start menu: play button, sound and vibration switches, store links, banner.

namespace corral {
class Engine;
}  // namespace corral

namespace corral::content {

inline constexpr float kSwitchSpeed = 4.0f;  // a slide lasts a quarter second

void buildStartMenuScene(Engine& e);

}  // namespace corral::content
