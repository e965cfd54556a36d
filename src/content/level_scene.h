#pragma once
// Builds the scene of one level: the field of every stage, the collector with its controller,
// steering and transition components, the camera, the doors and markers, the result windows
// and the rest of what a level holds.

#include "platform/engine.h"

namespace corral::content {

/// Durations of the stage transitions, chosen so that a finger moving through a transition
/// never snaps the collector forward, at any frame time up to the engine's cap (1/3 s):
/// - The glide still writes in the frame in which the ground change starts (2 s after the
///   advance, its delayed call runs after the routines), or the steering's clamp into the
///   new corridor would stand in that frame: more than 2 s plus two capped frames.
/// - A timed move stops short of its target by up to one frame's step; the ground target
///   lies kStartOffset into the new corridor, so the clamp that follows moves the collector
///   by at most way · (1/3) / groundTime - kStartOffset, where the way from where the glide
///   stands at 2 s is up to 21 units: a unit at most from 3.5 s on. The ground change's own
///   step then stays under a unit up to frames of 0.15 s.
struct TransitionTiming {
  float lerpTime = 2.75f;
  float groundTime = 3.5f;
  // As long as the ground change: the camera, going farther, must not overtake the collector
  // (2.8 s let it slip to the bottom edge of the screen mid-way).
  float cameraTime = 3.5f;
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
