#pragma once
// Builds the scene of one level: the field of every stage, the collector with its controller,
// steering and transition components, the camera, the doors and markers, the result windows
// and the rest of what a level holds.

namespace corral {
class Engine;
}  // namespace corral

namespace corral::content {

/// Durations of the stage transitions. A stage advance at 0 s glides the collector towards
/// the door at once, opens the door at 1.5 s and starts the ground change at 2 s; the player
/// steers again when the ground change ends (3.4 s), and the camera has arrived with it.
/// A finger moving through a transition never snaps the collector forward, at any frame time
/// up to the engine's cap (1/3 s):
/// - The glide still writes in the frame in which the ground change starts (its delayed call
///   runs after the routines), or the steering's clamp into the new corridor would stand in
///   that frame and become the ground change's start: more than 2 s plus two capped frames.
///   It ends before the ground change does, so the ground change's write stands throughout.
/// - A timed move stops short of its target by up to one frame's step; the ground target lies
///   kGroundOffset into the new corridor, so the clamp that follows at most takes up what is
///   left of that step beyond it. The ground change's steps at the frame cap end on a factor
///   of 0.95 (1.4 / (1/3) is 4.2 steps), leaving about a unit.
/// - The camera's moves, one joining per frame of the ground change, each last cameraTime. As
///   long as the ground change: going farther than the collector, a shorter camera move would
///   overtake it and leave it below the screen's bottom edge.
struct TransitionTiming {
  float lerpTime = 2.75f;
  float groundTime = 1.4f;
  float cameraTime = 1.4f;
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
