#pragma once
// The twenty controller and steering classes by level number at run time, for scene
// builders that make all levels from one loop over the level table (and for tests).

#include <cstdint>

#include "level/collector_steering.h"
#include "level/level_controller.h"
#include "platform/game_object.h"

namespace corral {

/// Adds level n's controller class (Destroyer, DestroyerLevel2 ...), 1 <= n <= 20.
LevelController& addLevelController(GameObject& o, int n);
/// Adds level n's steering class (MoveGameObjectWithTouch, MoveGameObject2 ...).
CollectorSteering& addSteering(GameObject& o, int n);
/// The class-level stage signal `level` of level n's controller class.
std::int32_t& stageSignal(int n);
/// Builds the operation tables of every level's classes now rather than on first use, so no
/// level's first frame pays for it and the tables sit with the game's other lasting memory
/// instead of among a level's.
void prepareLevelClasses();

}  // namespace corral
