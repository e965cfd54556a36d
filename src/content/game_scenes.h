#pragma once
// The game's scene list: index 0 the start menu ("StartMenu"), index N level N ("Scene" + N).

#include <vector>

#include "platform/scene_registry.h"

namespace corral {
class Engine;
}  // namespace corral

namespace corral::content {

std::vector<SceneDef> gameScenes();

}  // namespace corral::content
