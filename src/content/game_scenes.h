#pragma once
// The game's scene list: index 0 the start menu ("StartMenu"), index N level N ("Scene" + N).

#include <vector>

#include "platform/engine.h"

namespace corral::content {

std::vector<SceneDef> gameScenes();

}  // namespace corral::content
