#pragma once
// Builds the scene of one level: the field of every stage, the collector with its controller,
// steering and transition components, the camera, the doors and markers, the result windows
// and the rest of what a level holds.

#include "platform/engine.h"

namespace corral::content {

/// Durations of the stage transitions. The glide lasts a little longer than the 2 s before
/// the ground change starts, so a finger still on the screen never snaps the collector
/// forward between the two moves.
struct TransitionTiming {
  float lerpTime = 2.1f;
  float groundTime = 2.0f;
  float cameraTime = 1.6f;  // not shorter than about the ground change: the camera never runs ahead
  float doorTime = 0.5f;
};

/// Builds level `level` (1..20) into the engine's running scene.
void buildLevelScene(Engine& e, int level);

/// The physics layer collisions of the game's scenes.
void applyLayerMatrix(Engine& e);

/// Levels whose gate zones hold a ball shelf (balls tagged "Player" drop through the glass
/// shelf once the collector's ball gate passes under them) or a bridge (planks tagged
/// "Bridge" vanish behind the collector as it crosses).
bool hasBallGates(int level);
bool hasBridges(int level);

}  // namespace corral::content
