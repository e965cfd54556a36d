#pragma once
// Where everything of a level lies, derived from the steering corridor: the stages' bodies,
// the hostile bodies, the doors and the markers of the stage transitions. Pure data, so the
// scene builders, the built-in player and the tests all read the same numbers.
//
// Stage j is played inside steering corridor j (x in [-2.87, 2.7]; z as the steering shifts
// it). Between corridor j and j + 1 lies a 17-unit gate zone: door j at its near end, the
// collector's glide target just before it, the start of corridor j + 1 beyond it.

#include <cstdint>
#include <span>
#include <vector>

#include "content/level_designs.h"
#include "platform/math.h"

namespace corral::content {

inline constexpr float kXMin = -2.87f;
inline constexpr float kXMax = 2.7f;
inline constexpr float kXMid = (kXMin + kXMax) * 0.5f;

/// Kept free of bodies at the start of every corridor: while a finger moves during a stage
/// transition, the physics sees the collector clamped onto the new corridor's start.
inline constexpr float kClearStart = 2.0f;
/// Kept free before the door: the collector's glide ends there.
inline constexpr float kClearEnd = 1.0f;

inline constexpr float kCollectorY = 0.3f;   // collector's height above the ground top
inline constexpr float kStartOffset = 1.0f;  // collector starts this far into a corridor
// The ground change's target, this far into the next corridor: a ground change that stops
// short by a long frame's step is not snapped forward by the clamp into the corridor, while
// the trigger, reaching 0.7 beyond it, still stays inside the free start.
inline constexpr float kGroundOffset = 1.25f;
inline constexpr float kDoorOffset = 1.5f;   // door stands this far past the corridor end
inline constexpr float kGlideOffset = 0.5f;  // glide target past the corridor end
inline constexpr float kDoorHeight = 1.2f;   // a door stands on the ground, this tall
// An open door has sunk into the ground plate, its top just below the ground's: it never
// stands beside the walls in view.
inline constexpr float kDoorSink = kDoorHeight + 0.05f;
inline const Vec3 kCameraOffset{0.0f, 11.7f, -4.2f};  // camera relative to the collector's start
inline constexpr float kCameraPitch = 56.0f;          // degrees below the horizon

// Sizes of the collector's volumes (full extents) and of the bodies.
inline const Vec3 kCollectorBody{1.0f, 0.5f, 1.0f};
inline const Vec3 kCollectorTrigger{1.4f, 0.8f, 1.4f};
inline constexpr float kHostileSize = 0.5f;

// Physics layers of the scenes.
inline constexpr int kLayerDefault = 0;  // grounds, walls, doors, the collector
inline constexpr int kLayerField =
    8;  // collectable bodies: rest on the ground, never on each other
inline constexpr int kLayerHostile = 9;     // hostile bodies
inline constexpr int kLayerShelfBall = 10;  // "Player" balls resting on a glass shelf
inline constexpr int kLayerFalling = 11;    // "Player" balls inside the ball gate: fall through
inline constexpr int kLayerLoose = 12;      // "Player" balls after it: roll about on the ground
inline constexpr int kLayerShelf = 13;      // the glass shelf: holds shelf balls only
inline constexpr int kLayerBridge = 14;     // bridge planks and their rails

struct Corridor {
  float zStart, zEnd;
};

/// Steering corridor j (1-based), with the steering's own 32-bit float sums.
Corridor corridor(int stage);

/// Bodies stage j asks for: threshold j minus threshold j - 1.
int stageQuota(std::span<const std::int32_t> thresholds, int stage);
/// Bodies laid out beyond the quota: min(max(3, 10 % of the quota), next quota - 1), so a
/// player who misses a few still clears the stage while leftovers never set off the next
/// stage advance by themselves. The last stage: max(3, 10 %).
int stageSurplus(std::span<const std::int32_t> thresholds, int stage);

struct StageLayout {
  int stage = 0;
  int quota = 0;
  int surplus = 0;
  Pattern pattern = Pattern::Grid;
  BodyShape shape = BodyShape::Cube;
  float bodySize = 0;          // footprint of a collectable body: edge or diameter
  Vec3 bodyExtents{};          // its full extents (shapes differ in height)
  std::vector<Vec3> bodies;    // centres, resting on the ground
  std::vector<Vec3> hostiles;  // centres, resting on the ground
  Corridor corridor{};
  float groundStart = 0, groundEnd = 0;  // z extent of the stage's ground (gate zone included)
};

/// Marker and door positions of stage advance k (1-based).
struct AdvanceLayout {
  Vec3 door;      // door k, closed
  Vec3 doorOpen;  // "DoorLerpPosition" marker
  Vec3 glide;     // "PlayerLerpPosition" marker
  Vec3 ground;    // "GroundChangePosition" marker: kGroundOffset into corridor k + 1
  Vec3 camera;    // "CameraPosition" marker: as at the start of stage 1
};

struct LevelLayout {
  int level = 0;
  std::vector<StageLayout> stages;      // stage 1 first
  std::vector<AdvanceLayout> advances;  // advance 1 first
  Vec3 collectorStart;
  Vec3 cameraStart;
};

/// The layout of level `level` with these cumulative thresholds (stage thresholds, then the
/// win threshold), drawn from the level's row of the design table. Deterministic: the same
/// row and seed always give the same field.
LevelLayout layoutLevel(int level, std::span<const std::int32_t> thresholds);
LevelLayout layoutLevel(int level, std::span<const std::int32_t> thresholds,
                        const LevelDesign& design);

/// A level's layout around its stages laid out already: the starts, the doors and markers.
LevelLayout layoutAround(int level, std::vector<StageLayout> stages);

/// The layout of level `level` of the level table: a native build lays the twenty out with
/// the build (layout_bake_tool), so a start only copies one; a cross build lays it out now.
LevelLayout tableLayout(int level);
/// The stages of level `level` of the table as the build laid them out (native builds).
std::vector<StageLayout> builtStages(int level);

/// Full extents of a collectable body of this shape and footprint.
Vec3 bodyExtents(BodyShape shape, float footprint);

/// Whether a hostile body at `h` is safe from a glide that starts near a body at `b` and ends
/// at `glide` (the glide passes at least `clearance` from it).
bool glideClears(Vec3 b, Vec3 glide, Vec3 h, float clearance);

/// Clearance between a glide path and a hostile body: the collector swallows a hostile body
/// whose centre comes within about the trigger's half diagonal plus the body's half size.
inline constexpr float kGlideClearance = 2.7f;
/// Collectable bodies keep this far from hostile ones, so every one can be taken safely.
inline constexpr float kHostileClearance = 2.1f;

}  // namespace corral::content
