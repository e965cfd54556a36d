/*
 * Assembles a playable level from its number: the tables supply layout, design and theme, and a
 * chain of builders turns them into objects whose components point at each other. The calls are
 * ordered by those pointers: markers come before the doors, camera and collector that use them,
 * the camera before the collector, and the controller before the effects, HUD and windows plugged
 * into it. Each stage's movable colliders are gathered in a group, frozen from the third stage on,
 * and the groups end up with the streamer that wakes them. Layers decide what collides, and
 * changing a shelf ball's layer is what drops it.
 */
#include "content/level_scene.h"

#include <array>
#include <span>
#include <string>

#include "ads/ad_manager.h"
#include "content/body_paints.h"
#include "content/drag_hint_ui.h"
#include "content/field_streamer.h"
#include "content/firework_places.h"
#include "content/hud_guard.h"
#include "content/level_layout.h"
#include "content/level_themes.h"
#include "content/pause_panel.h"
#include "content/progress_feed.h"
#include "content/scene_names.h"
#include "content/scene_ui.h"
#include "level/change_ball_layer.h"
#include "level/circles_destroyer.h"
#include "level/level_classes.h"
#include "level/level_table.h"
#include "platform/environment.h"
#include "platform/mesh_renderer.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"
#include "screens/drag_hint.h"
#include "screens/rate_us_script.h"
#include "screens/ui_controll_script.h"
#include "screens/url_open_script.h"
#include "screens/window_buttons.h"
#include "transitions/camera_follow_script.h"
#include "transitions/camera_shake_script.h"
#include "transitions/door_lerping.h"
#include "transitions/player_ground_change.h"
#include "transitions/player_lerping.h"

namespace corral::content {
namespace {

// The ground plate and walls span a little more than the collector can reach.
// The walls' inner faces stay within the trigger's reach, so no body can hide beyond it.
constexpr float kGroundX0 = -3.765f, kGroundX1 = 3.595f;
constexpr float kWallThickness = 0.3f, kWallHeight = 0.6f;
constexpr float kBridgeStart = 2.5f, kBridgeEnd = 14.5f;  // past the corridor's end
// The progress bar, in reference pixels from the top centre: right of the level's title.
constexpr float kHudBarX = 62, kHudBarWidth = 500;
constexpr Color kHudPlate{0.10f, 0.12f, 0.20f, 1};

// The size is the full extent, centred on pos: the ground plate, 1.0 high at y -0.5, has its top
// at y 0. The collider starts as a box whatever mesh is passed, so a caller that wants another
// collision shape must change it afterwards, as buildBodies does.
GameObject& solid(Engine& e, std::string name, Vec3 pos, Vec3 size, Color color,
                  BodyType type = BodyType::Static, int layer = kLayerDefault,
                  MeshKind mesh = MeshKind::Cube) {
  GameObject& o = e.scenes().createObject(std::move(name));
  o.setPosition(pos);
  o.setLayer(layer);
  auto& c = o.addComponent<Collider>();
  c.shape = Shape::Box;
  c.size = size;
  c.bodyType = type;
  auto& m = o.addComponent<MeshRenderer>();
  m.mesh = mesh;
  m.setSize(size);
  m.color = color;
  return o;
}

// A bare object whose position is all that counts: without collider or mesh it neither shows nor
// collides. k is the number of the stage advance, counted from 1.
GameObject& marker(Engine& e, std::string_view base, int k, Vec3 pos) {
  GameObject& o = e.scenes().createObject(markerName(base, k));
  o.setPosition(pos);
  return o;
}

// Both vectors are indexed by stage number minus one. A group holds the dynamic colliders of its
// stage (bodies, hostiles, planks, shelf balls); static parts such as ground, walls and rails stay
// out, as there is nothing to wake in them.
struct Field {
  std::vector<std::vector<Ref<Collider>>> stages;
  std::vector<float> begin;
};

/// The shape of each collectable body: its collider and its mesh.
struct ShapeParts {
  Shape collider;
  MeshKind mesh;
};
// Cube leaves the switch and shares the final return, so a value outside the enum also becomes a
// box and the function has a result on every path.
ShapeParts partsOf(BodyShape s) {
  switch (s) {
    case BodyShape::Sphere:
      return {Shape::Sphere, MeshKind::Sphere};
    case BodyShape::Cylinder:
      return {Shape::Cylinder, MeshKind::Cylinder};
    case BodyShape::Prism:
      return {Shape::Prism, MeshKind::Prism};
    case BodyShape::Cube:
      break;
  }
  return {Shape::Box, MeshKind::Cube};
}

void buildGroundAndWalls(Engine& e, const LevelLayout& lay, const StageLayout& st,
                         const Theme& th) {
  // Stage numbers count from 1, so the last stage's number equals the number of stages.
  const bool last = st.stage == static_cast<int>(lay.stages.size());
  const float width = kGroundX1 - kGroundX0;
  // One plate, or two around the pit of a bridge.
  float groundEnd = st.groundEnd;
  // With a corridor ending at z 20, the first plate stops at 22.5 and the second starts at 34.5,
  // which leaves a pit 12 long for the planks. The last stage has no gate zone behind it and keeps
  // a single plate.
  if (!last && hasBridges(lay.level)) groundEnd = st.corridor.zEnd + kBridgeStart;
  auto plate = [&](float z0, float z1) {
    solid(e, "Ground", {kXMid, -0.5f, (z0 + z1) * 0.5f}, {width, 1.0f, z1 - z0}, th.ground);
  };
  plate(st.groundStart, groundEnd);
  // The exact float comparison is sound here: groundEnd is a plain copy of st.groundEnd unless the
  // bridge branch replaced it.
  if (groundEnd != st.groundEnd) plate(st.corridor.zEnd + kBridgeEnd, st.groundEnd);
  const float wallLen = st.groundEnd - st.groundStart;
  const float wallZ = (st.groundStart + st.groundEnd) * 0.5f;
  // Half a thickness of inset puts the outer faces flush with the plate's edges and the inner
  // faces at x -3.465 and 3.295. The side walls run the whole length of the stage, alongside a
  // bridge's pit too.
  for (float x : {kGroundX0 + kWallThickness * 0.5f, kGroundX1 - kWallThickness * 0.5f})
    solid(e, "Wall", {x, kWallHeight * 0.5f, wallZ}, {kWallThickness, kWallHeight, wallLen},
          th.wall);
  // Cross walls close off the first stage's start and the last stage's end; the stages in between
  // get none, so the corridors stay connected.
  if (st.stage == 1 || last) {
    float z = st.stage == 1 ? st.groundStart + kWallThickness * 0.5f
                            : st.groundEnd - kWallThickness * 0.5f;
    solid(e, "Wall", {kXMid, kWallHeight * 0.5f, z}, {width, kWallHeight, kWallThickness}, th.wall);
  }
}

// Adds the colliders of the stage's bodies and hostiles to the group the streamer later receives.
// Tag and layer tell the two kinds apart for the rest of the game, so both must be set on whatever
// is added here.
void buildBodies(Engine& e, const StageLayout& st, bool frozen, const Theme& th,
                 const LevelDesign& row, std::vector<Ref<Collider>>& group) {
  const Color color = paintColor(row.paint(st.stage));
  const ShapeParts parts = partsOf(st.shape);
  for (Vec3 p : st.bodies) {
    GameObject& b =
        solid(e, "Body", p, st.bodyExtents, color, BodyType::Dynamic, kLayerField, parts.mesh);
    b.setTag(kFinishTag);
    auto* c = b.getComponent<Collider>();
    // solid made a box, so the real collision shape is put in here. The radius is half the body
    // size, 0.2 for a size of 0.4, and is set for all shapes, boxes included.
    c->shape = parts.collider;
    c->radius = st.bodySize * 0.5f;
    c->mass = 0.05f;
    c->friction = 0.9f;
    // Balls would roll away from a nudge: they stop where they are put.
    if (st.shape == BodyShape::Sphere) c->angularDamping = 0.9f;
    c->frozen = frozen;
    c->laidAtRest = true;  // on the ground
    group.push_back(c);
  }
  for (Vec3 p : st.hostiles) {
    GameObject& h = solid(e, "Hostile", p, {kHostileSize, kHostileSize, kHostileSize}, th.hostile,
                          BodyType::Dynamic, kLayerHostile);
    h.setTag(kEnemyTag);
    auto* c = h.getComponent<Collider>();
    c->friction = 0.9f;
    c->frozen = frozen;
    c->laidAtRest = true;
    group.push_back(c);
    // A red spike on top: hostile bodies differ by shape, not by colour alone.
    GameObject& spike = e.scenes().createObject("Spike", &h);
    // The spike is a child with a mesh but no collider, so a hostile still collides as a plain
    // cube. With the cone centred on its object it reaches from 0.45 to 1.05 of the hostile size
    // above the cube's centre; the cube's top is at 0.5, so the cone's base is sunk a little and
    // no gap shows.
    spike.setLocalPosition({0, kHostileSize * 0.75f, 0});
    auto& sm = spike.addComponent<MeshRenderer>();
    sm.mesh = MeshKind::Cone;
    sm.setSize({kHostileSize * 0.7f, kHostileSize * 0.6f, kHostileSize * 0.7f});
    sm.color = kHostileSpikeColor;
  }
}

// Heights have to agree: the rails are centred at y -0.25 and 0.2 high, so their top is at -0.15,
// which is the underside of planks 0.15 thick centred at -0.075. The planks' top then lies at y 0,
// level with the ground on both sides of the pit.
void buildBridge(Engine& e, float zEnd, bool frozen, const Theme& th,
                 std::vector<Ref<Collider>>& group) {
  for (float x : {kXMid - 1.05f, kXMid + 1.05f})
    solid(e, "BridgeRail", {x, -0.25f, zEnd + (kBridgeStart + kBridgeEnd) * 0.5f},
          {0.2f, 0.2f, kBridgeEnd - kBridgeStart}, th.wall, BodyType::Static, kLayerBridge);
  constexpr float kPlank = 0.5f;
  // 12 units of span at 0.5 each give 24 planks. The cast cuts off any remainder, so a span that
  // is no multiple of kPlank would leave a gap at the far end.
  const auto planks = static_cast<int>((kBridgeEnd - kBridgeStart) / kPlank);
  for (int i = 0; i < planks; ++i) {
    // The half step centres each plank in its slot: the first lies 2.75 past the corridor's end
    // and the last 14.25, so the slots meet both plates. Planks are 0.04 shorter than their slot,
    // which keeps neighbours from touching.
    const float z = zEnd + kBridgeStart + kPlank * (static_cast<float>(i) + 0.5f);
    GameObject& p = solid(e, "Plank", {kXMid, -0.075f, z}, {2.4f, 0.15f, kPlank - 0.04f},
                          {0.62f, 0.42f, 0.25f, 1}, BodyType::Dynamic, kLayerBridge);
    p.setTag("Bridge");
    auto* c = p.getComponent<Collider>();
    c->friction = 1.0f;
    c->frozen = frozen;
    c->laidAtRest = true;  // on its rails
    group.push_back(c);
  }
}

// The shelf's top is at y 1.80 and balls of radius 0.15 centred at 1.95 rest exactly on it; moving
// one height means moving the other. The shelf spans 4 to 13 past the corridor's end, and the 12
// rows, from 4.4 to 12.65, fit within it.
void buildBallShelf(Engine& e, float zEnd, bool frozen, const LevelDesign& design,
                    std::vector<Ref<Collider>>& group) {
  solid(e, "Shelf", {kXMid, 1.75f, zEnd + 8.5f}, {2.6f, 0.1f, 9.0f}, {0.7f, 0.9f, 1.0f, 0.35f},
        BodyType::Static, kLayerShelf);
  for (int row = 0; row < 12; ++row) {
    for (int col = -1; col <= 1; ++col) {
      GameObject& ball = e.scenes().createObject("Ball");
      ball.setPosition({kXMid + 0.6f * static_cast<float>(col), 1.95f,
                        zEnd + 4.4f + 0.75f * static_cast<float>(row)});
      ball.setTag("Player");
      ball.setLayer(kLayerShelfBall);
      auto& c = ball.addComponent<Collider>();
      c.shape = Shape::Sphere;
      c.radius = 0.15f;
      c.bodyType = BodyType::Dynamic;
      c.mass = 0.2f;
      c.restitution = 0.3f;
      c.frozen = frozen;
      c.laidAtRest = true;  // on the shelf
      auto& m = ball.addComponent<MeshRenderer>();
      m.mesh = MeshKind::Sphere;
      m.setSize({0.3f, 0.3f, 0.3f});
      // The added 2 keeps the paint index at 1 or more, as col starts at -1: the sum runs from 1
      // to 14. Balls with the same sum share a paint, which gives diagonal bands.
      m.color = paintColor(design.paint(row + col + 2));
      group.push_back(&c);
    }
  }
}

/// Stage j's ground, walls, bodies and, before the next stage, its gate zone.
void buildStage(Engine& e, const LevelLayout& lay, const StageLayout& st, const Theme& th,
                const LevelDesign& row, Field& field) {
  const bool last = st.stage == static_cast<int>(lay.stages.size());
  // Stages 1 and 2 are live from the start, so the next stage is already awake while the first is
  // played. Later ones wait frozen until the streamer's turn.
  const bool frozen = st.stage > 2;
  // This reference stays valid through the builders below because buildField sized the outer
  // vector beforehand; they grow only the inner one.
  auto& group = field.stages[static_cast<std::size_t>(st.stage - 1)];
  buildGroundAndWalls(e, lay, st, th);
  buildBodies(e, st, frozen, th, row, group);
  if (last) return;
  if (hasBridges(lay.level)) buildBridge(e, st.corridor.zEnd, frozen, th, group);
  if (hasBallGates(lay.level)) buildBallShelf(e, st.corridor.zEnd, frozen, row, group);
}

// One row of the window table. The member pointer says which reference of the UI script receives
// the created image, so a new window part needs a row and not another block of code. Within each
// window the panel has the lowest order, then the title, then the buttons.
struct WindowDef {
  Ref<Image> UIControllScript::*field;
  const char* name;
  ImageStyle style;
  const char* text;
  Vec2 at;
  float w, h;
  int order;
};
constexpr Color kWindowPanel{0.10f, 0.12f, 0.20f, 0.92f};
// No window covers another's buttons, whichever are shown together: the level-complete
// window sits above the middle, the game-over window below it, and the rate-us window is
// a low card between the game-over window and the banner strip, so the field stays in
// view and playable above it.
constexpr WindowDef kWindowDefs[] = {
    {&UIControllScript::LevelCompleteBackGround,
     "LevelCompleteBackGround",
     ImageStyle::Panel,
     "",
     {0, 250},
     560,
     420,
     20},
    {&UIControllScript::LevelComplete,
     "LevelComplete",
     ImageStyle::Title,
     "Level Complete",
     {0, 390},
     500,
     90,
     21},
    {&UIControllScript::NextButton,
     "NextButton",
     ImageStyle::Button,
     "Next",
     {0, 255},
     380,
     120,
     22},
    {&UIControllScript::ExitButton,
     "ExitButton",
     ImageStyle::Button,
     "Exit",
     {0, 125},
     380,
     90,
     22},
    {&UIControllScript::GameOverBackGround,
     "GameOverBackGround",
     ImageStyle::Panel,
     "",
     {0, -190},
     560,
     420,
     30},
    {&UIControllScript::GameOver,
     "GameOver",
     ImageStyle::Title,
     "Game Over",
     {0, -50},
     500,
     90,
     31},
    {&UIControllScript::Restart, "Restart", ImageStyle::Button, "Restart", {0, -185}, 380, 120, 32},
    {&UIControllScript::ExitButton1,
     "ExitButton1",
     ImageStyle::Button,
     "Exit",
     {0, -315},
     380,
     90,
     32},
    {&UIControllScript::rateUsBackGround,
     "rateUsBackGround",
     ImageStyle::Panel,
     "",
     {0, -465},
     680,
     100,
     40},
    {&UIControllScript::rateUs,
     "rateUs",
     ImageStyle::Title,
     "Enjoying it?",
     {-170, -465},
     290,
     50,
     41},
    {&UIControllScript::rateUsButton,
     "rateUsButton",
     ImageStyle::Button,
     "Rate us",
     {115, -465},
     180,
     72,
     42},
    {&UIControllScript::ExitButton2,
     "ExitButton2",
     ImageStyle::Button,
     "Exit",
     {265, -465},
     110,
     72,
     42},
};

// The table holds fixed texts only, so whatever depends on the level is written after the loop,
// once the images exist.
void buildWindows(Engine& e, UIControllScript& ui, const LevelInfo& info) {
  for (const WindowDef& d : kWindowDefs) {
    UiSpec s;
    s.style = d.style;
    s.text = d.text;
    s.at = d.at;
    s.w = d.w;
    s.h = d.h;
    s.order = d.order;
    // Only panels get a colour here; titles and buttons keep the default of UiSpec.
    if (d.style == ImageStyle::Panel) s.color = kWindowPanel;
    ui.*d.field = &uiImage(e, d.name, s);
  }
  // The result windows say which level and what happened, over a dimmed play.
  const std::string level = "Level " + std::to_string(info.number);
  // The result is dereferenced without a check, so the four fields used below must each have a row
  // in kWindowDefs.
  auto look = [&e](Ref<Image> r) -> Image& { return *e.scenes().resolve(r); };
  look(ui.LevelComplete).text = level + " complete";
  look(ui.LevelComplete).caption = std::to_string(info.winThreshold()) + " bodies collected";
  look(ui.GameOver).caption = level + ": you hit a spiked block";
  look(ui.LevelCompleteBackGround).backdrop = 0.45f;
  look(ui.GameOverBackGround).backdrop = 0.45f;
}

/// The transition markers of every stage advance.
struct Markers {
  // Entry k - 1 belongs to advance k. The door entries mark where a door stands when open, not
  // where it starts.
  std::vector<GameObject*> glide, camera, door;
};

// Marker names count advances from 1 while the layout's vector counts from 0, hence the k - 1. A
// level with a single stage and no advances gets three empty lists.
Markers buildMarkers(Engine& e, const LevelLayout& lay) {
  Markers m;
  for (std::size_t k = 1; k <= lay.advances.size(); ++k) {
    const AdvanceLayout& a = lay.advances[k - 1];
    const int n = static_cast<int>(k);
    m.glide.push_back(&marker(e, PlayerLerping::kMarkerBase, n, a.glide));
    // No pointer to the ground marker is kept: nothing else built here refers to it, and its name
    // is what identifies it in the scene.
    marker(e, playerGroundChange::kMarkerBase, n, a.ground);
    m.camera.push_back(&marker(e, CameraFollowScript::kMarkerBase, n, a.camera));
    m.door.push_back(&marker(e, DoorLerping::kMarkerBase, n, a.doorOpen));
  }
  return m;
}

Field buildField(Engine& e, const LevelLayout& lay, const Theme& th, const LevelDesign& row) {
  Field field;
  // Sized before the first stage is built, as buildStage indexes into it by stage number.
  field.stages.resize(lay.stages.size());
  for (const StageLayout& st : lay.stages) {
    buildStage(e, lay, st, th, row, field);
    // Stage 1 begins so far back that the collector is past it from the first frame. Begins are
    // appended in layout order while groups are placed by stage number, so the two match only as
    // long as the layout lists its stages in ascending order.
    field.begin.push_back(st.stage == 1 ? -1e9f
                                        : st.corridor.zStart - CollectorSteering::kStageGap);
  }
  return field;
}

/// Sky, sunlight and fog of the level's theme.
void buildEnvironment(Engine& e, const Theme& th) {
  SceneLook& look = e.scenes().createObject("Environment").addComponent<Environment>().look;
  // This replaces the whole look with the theme's, so the two settings below must come after it or
  // they would be overwritten.
  look = th.look;
  look.contactShadows = true;  // the ground plates' top is at y = 0
  look.groundY = 0;
}

// Door k gets open marker k, both counted from 0, and the returned list keeps that order for the
// controller. The doors are kinematic because DoorLerping moves them, not the physics.
std::vector<DoorLerping*> buildDoors(Engine& e, const LevelLayout& lay, const Markers& m,
                                     const Theme& th, const TransitionTiming& timing) {
  std::vector<DoorLerping*> doors;
  for (std::size_t k = 0; k < lay.advances.size(); ++k) {
    // As wide as the ground plate, 7.36, so a closed door leaves no way past at the sides.
    GameObject& d = solid(e, doorFieldName(static_cast<int>(k)), lay.advances[k].door,
                          {kGroundX1 - kGroundX0, kDoorHeight, 0.3f}, th.door, BodyType::Kinematic);
    auto& door = d.addComponent<DoorLerping>();
    door.time = timing.doorTime;
    door.doorTargetPos = m.door[k];
    doors.push_back(&door);
  }
  return doors;
}

// Two components of the same camera object, handed on separately: the shake needs the camera, the
// collector's ground change needs the follow script.
struct CameraParts {
  Camera* camera;
  CameraFollowScript* follow;
};

CameraParts buildCamera(Engine& e, const LevelLayout& lay, const Markers& m,
                        const TransitionTiming& timing) {
  GameObject& cam = e.scenes().createObject(kCamera);
  cam.setPosition(lay.cameraStart);
  cam.setRotation(Quat::euler(kCameraPitch, 0, 0));
  auto& camera = cam.addComponent<Camera>();
  auto& follow = cam.addComponent<CameraFollowScript>();
  follow.time = timing.cameraTime;
  // Slot k is where the camera stands before advance k + 1. The first advance starts from the
  // camera object itself, which has just been put at the layout's start.
  follow.cameraStartPos[0] = &cam;
  // Later advances start where the one before ended. With three advances, slots 1 and 2 take the
  // markers of advances 1 and 2; the third marker gets no slot, since no advance starts from it.
  for (std::size_t k = 1; k < m.camera.size(); ++k) follow.cameraStartPos[k] = m.camera[k - 1];
  return {&camera, &follow};
}

/// The collector's body, its trigger volume and what it looks like.
void buildCollectorBody(Engine& e, GameObject& col) {
  // The collector carries two colliders: this solid one pushes bodies, while the trigger below
  // only detects them. Both are kinematic, as scripts and not forces move the collector.
  auto& body = col.addComponent<Collider>();
  body.shape = Shape::Box;
  body.size = kCollectorBody;
  body.bodyType = BodyType::Kinematic;
  auto& trigger = col.addComponent<Collider>();
  trigger.shape = Shape::Box;
  trigger.size = kCollectorTrigger;
  trigger.center = {0, 0.1f, 0};
  trigger.bodyType = BodyType::Kinematic;
  trigger.isTrigger = true;
  auto& m = col.addComponent<MeshRenderer>();
  m.mesh = MeshKind::Cylinder;
  m.setSize(kCollectorBody);
  m.color = kCollectorColor;
  GameObject& rim = e.scenes().createObject("CollectorRim", &col);
  // Subtracting kCollectorY cancels the collector's own height, so the ring, 0.02 high, lies from
  // y 0 to 0.02, just on the ground. Its width and depth are the trigger's, not the body's, so it
  // shows how far the collector reaches.
  rim.setLocalPosition({0, -kCollectorY + 0.01f, 0});
  auto& rm = rim.addComponent<MeshRenderer>();
  rm.mesh = MeshKind::Ring;
  rm.setSize({kCollectorTrigger.x, 0.02f, kCollectorTrigger.z});
  rm.color = {1, 1, 1, 0.8f};
}

/// The volumes riding with the collector that set off the level's ball gates and bridges.
void buildGateTriggers(Engine& e, GameObject& col, int level) {
  if (hasBallGates(level)) {
    // Shelf balls drop once this volume, riding above the collector, passes under them.
    GameObject& gate = e.scenes().createObject("BallGate", &col);
    // The volume sits at world height 2.0 and spans 1.6 to 2.4, which takes in the shelf balls
    // centred at 1.95. Being 1.6 wide, it covers all three columns, 0.6 apart, when the collector
    // is in the middle.
    gate.setLocalPosition({0, 2.0f - kCollectorY, 0});
    auto& c = gate.addComponent<Collider>();
    c.size = {1.6f, 0.8f, 1.6f};
    c.bodyType = BodyType::Kinematic;
    c.isTrigger = true;
    auto& change = gate.addComponent<ChangeBallLayer>();
    // The falling layer does not collide with the shelf, so entering the volume is what lets a
    // ball through. The loose layer ignores the shelf as well, so a ball that leaves the volume
    // early does not land on it again.
    change.LayerOnEnter = kLayerFalling;
    change.LayerOnExit = kLayerLoose;
  }
  if (hasBridges(level)) {
    // Planks vanish once this volume, just behind the collector, reaches them.
    GameObject& breaker = e.scenes().createObject("BridgeBreaker", &col);
    // At world height -0.1 the volume spans -0.25 to 0.05 and so cuts through the planks, which
    // lie between -0.15 and 0. It reaches from 0.6 to 1.2 behind the collector's centre, so the
    // planks directly under the collector stay.
    breaker.setLocalPosition({0, -0.1f - kCollectorY, -0.9f});
    // On the planks' layer it meets what it acts on, not every field body the collector
    // passes: those pairs were most of a bridge level's step.
    breaker.setLayer(kLayerBridge);
    auto& c = breaker.addComponent<Collider>();
    c.size = {2.6f, 0.3f, 0.6f};
    c.bodyType = BodyType::Kinematic;
    c.isTrigger = true;
    breaker.addComponent<CirclesDestroyer>();
  }
}

/// The collector with its controller, steering and transition components.
LevelController& buildCollector(Engine& e, const LevelLayout& lay, const Markers& m,
                                CameraFollowScript& follow, const TransitionTiming& timing) {
  // Returns the controller because the effects, HUD, windows and doors are attached to it
  // afterwards; until buildLevelScene has finished, its references are incomplete.
  GameObject& col = e.scenes().createObject(kCollector);
  col.setPosition(lay.collectorStart);
  LevelController& ctrl = addLevelController(col, lay.level);
  addSteering(col, lay.level);
  auto& lerp = col.addComponent<PlayerLerping>();
  lerp.lerpTime = timing.lerpTime;
  auto& ground = col.addComponent<playerGroundChange>();
  ground.time = timing.groundTime;
  ground.cameraFollow = &follow;
  for (std::size_t k = 0; k < m.glide.size(); ++k) {
    lerp.target[k] = m.glide[k];
    ground.startPos[k] = m.glide[k];  // the ground change starts where the glide ends
  }
  buildCollectorBody(e, col);
  buildGateTriggers(e, col, lay.level);
  return ctrl;
}

/// Camera shake, the four firework emitters over the last stage and the sounds.
void buildEffects(Engine& e, const LevelLayout& lay, Camera& camera, LevelController& ctrl) {
  GameObject& shakeObj = e.scenes().createObject("cameraShaking");
  auto& shake = shakeObj.addComponent<CameraShakeScript>();
  shake.mainCamera = &camera;
  const std::array<Vec3, kFireworks> fireworkAt =
      fireworkPlaces(levelDesign(lay.level).seed, lay.stages.back().corridor.zStart);
  std::array<ParticleEmitter*, kFireworks> emitters{};
  for (int i = 0; i < kFireworks; ++i) {
    // The first emitter has no number and the others are numbered from 1, in step with the
    // controller's fields particles, particles1 and so on.
    GameObject& p =
        e.scenes().createObject(i == 0 ? std::string("particles") : numbered("particles", i));
    p.setPosition(fireworkAt[static_cast<std::size_t>(i)]);
    emitters[static_cast<std::size_t>(i)] = &p.addComponent<ParticleEmitter>();
  }
  GameObject& fwSound = e.scenes().createObject("FireWorks_Sound");
  auto& fw = fwSound.addComponent<AudioSource>();
  fw.clip = "fireworks";
  GameObject& blocksSound = e.scenes().createObject("blocks");
  auto& blocks = blocksSound.addComponent<AudioSource>();
  blocks.clip = "blocks";
  ctrl.cameraShaking = &shake;
  // The four fields are filled by fixed index, so kFireworks must not drop below 4.
  ctrl.particles = emitters[0];
  ctrl.particles1 = emitters[1];
  ctrl.particles2 = emitters[2];
  ctrl.particles3 = emitters[3];
  ctrl.FireWorks_Sound = &fw;
  ctrl.blocks = &blocks;
}

/// A compact strip along the top (title, progress bar with the count, a small retry button)
/// that leaves the far end of the field in view.
void buildHud(Engine& e, const LevelInfo& info, LevelController& ctrl) {
  // The count divides the bar's width below, so it must be at least 1.
  const int segments = info.progressImageCount();
  UiSpec title;
  title.style = ImageStyle::Title;
  title.text = "Level " + std::to_string(info.number);
  title.anchor = {0.5f, 1.0f};
  title.at = {-292, -38};
  title.w = 120;
  title.h = 34;
  uiImage(e, "LevelTitle", title);
  UiSpec bar;
  // Offsets are to an element's centre: the bar runs from -188 to 312 and the title from -352 to
  // -232, leaving 44 between them. Widening either one has to respect that gap.
  bar.anchor = {0.5f, 1.0f};
  bar.at = {kHudBarX, -38};
  bar.w = kHudBarWidth;
  bar.h = 30;
  bar.color = kHudPlate;  // opaque: walls and bridges do not show through it
  bar.order = -1;
  Image& barImg = uiImage(e, "ProgressBar", bar);
  auto& feed = barImg.gameObject().addComponent<ProgressFeed>();
  feed.controller = &ctrl;
  // Five pixels stay free at each end of the bar. With 7 segments each slot is 70 wide, their
  // centres run from -210 to 210, and the drawn part is 67, which leaves a gap of 3.
  const float segW = (kHudBarWidth - 10) / static_cast<float>(segments);
  for (int j = 1; j <= segments; ++j) {
    UiSpec s;
    s.style = ImageStyle::Segment;
    s.at = {-(kHudBarWidth - 10) * 0.5f + (static_cast<float>(j) - 0.5f) * segW, 0};
    s.w = segW - 3;
    s.h = 20;
    s.color = {0.35f, 0.85f, 0.40f, 1};
    Image& seg = uiImage(e, progressFieldName(j), s, &barImg.gameObject());
    seg.fill = 0;  // a level opens with an empty bar
    // The controller and the feed share the same image. The controller counts segments from 1 and
    // the feed's list from 0, so they must be added in ascending order.
    ctrl.progress(j) = &seg;
    feed.segments.push_back(&seg);
  }
  // The stage and its count in a pill of their own below the title, clear of the bar's
  // segments and of the buttons at the right.
  UiSpec pill;
  pill.style = ImageStyle::Plate;
  pill.anchor = {0.5f, 1.0f};
  // The pill spans -75 to -125 in height and the bar ends at -53, so they stay 22 apart.
  pill.at = {-205, -100};
  pill.w = 290;
  pill.h = 50;
  pill.color = kHudPlate;
  pill.order = -1;
  Image& pillImg = uiImage(e, "ProgressPill", pill);
  UiSpec count;
  count.style = ImageStyle::Title;
  // Twelve pixels of margin on each side of the pill, whose child this text is.
  count.w = pill.w - 24;
  count.h = 30;
  count.order = 1;
  feed.label = &uiImage(e, "ProgressCount", count, &pillImg.gameObject());
  UiSpec restartSpec;
  restartSpec.style = ImageStyle::Button;
  restartSpec.text = "Retry";
  restartSpec.anchor = {1.0f, 1.0f};
  restartSpec.at = {-62, -100};
  restartSpec.w = 100;
  restartSpec.h = 56;
  restartSpec.order = 5;
  Image& retry = uiImage(e, kRestartButton, restartSpec);
  // The action is bound by its name as a string, so renaming it means changing this text too.
  bindButton(retry, &ctrl, "RestartGame");
  Image& pause = buildPausePanel(e, &ctrl);
  // Created last because it needs both buttons, retry and pause, to exist.
  auto& guard = e.scenes().createObject("HudGuard").addComponent<HudGuard>();
  guard.controller = &ctrl;
  guard.buttons = {&retry, &pause};
  if (info.number == DragHint::kFirstLevel) buildDragHint(e);
}

/// The result windows, the advertisements, the store links and the rate-us window.
void buildScreens(Engine& e, LevelController& ctrl) {
  GameObject& adObj = e.scenes().createObject("adManger");
  auto& ads = adObj.addComponent<ADManager>();
  GameObject& uiObj = e.scenes().createObject("UiControll");
  auto& ui = uiObj.addComponent<UIControllScript>();
  ui.adManger = &ads;
  // Fills the image references of the UI script, so it has to run before bindWindowButtons is
  // given that script.
  buildWindows(e, ui, ctrl.info());
  GameObject& urlObj = e.scenes().createObject("URLOPenScript");
  auto& urls = urlObj.addComponent<URLOPenScript>();
  bindWindowButtons(ui, &ctrl, &urls);
  GameObject& rateObj = e.scenes().createObject("RateUsScript");
  rateObj.addComponent<RateUsScript>().showRateUsMenu = &ui;
  ctrl.UiControll = &ui;
}

/// Wakes the stages as the collector nears them.
void buildStreamer(Engine& e, GameObject& collector, Field field) {
  // The field is taken by value and its vectors moved on, so the groups change hands without
  // copying. The streamer compares against the collector, which must therefore already exist.
  GameObject& streamObj = e.scenes().createObject("FieldStreamer");
  auto& streamer = streamObj.addComponent<FieldStreamer>();
  streamer.collector = &collector;
  streamer.stages = std::move(field.stages);
  streamer.stageBegin = std::move(field.begin);
}

}  // namespace

// In levels 1 to 20 this holds for 3, 6, 9, 15 and 18. Level 12 is divisible by both 3 and 4 and
// gets the bridge alone, so a shelf and a bridge, which would take up the same stretch, do not
// meet.
bool hasBallGates(int level) { return level % 3 == 0 && level % 4 != 0; }
bool hasBridges(int level) { return level % 4 == 0; }

// Only pairs that must pass through each other are named; the rest keep what a fresh LayerMatrix
// holds.
void applyLayerMatrix(Engine& e) {
  LayerMatrix m;
  // Bodies pass through one another and through hostiles, which spares the physics the pairs of a
  // densely filled field.
  m.set(kLayerField, kLayerField, false);
  m.set(kLayerField, kLayerHostile, false);
  // The shelf holds up nothing but balls still on the shelf-ball layer, so switching a ball's
  // layer is enough to make it fall.
  for (int l = 0; l < kLayers; ++l)
    if (l != kLayerShelfBall) m.set(kLayerShelf, l, false);
  for (int ball : {kLayerShelfBall, kLayerFalling, kLayerLoose})
    for (int other : {kLayerField, kLayerHostile, kLayerBridge}) m.set(ball, other, false);
  // A falling ball passes everything but the ground; a loose one rolls among the others.
  for (int other : {kLayerShelfBall, kLayerFalling, kLayerLoose})
    m.set(kLayerFalling, other, false);
  // Keeps planks and the breaker volume, which share this layer, from reacting to field bodies and
  // hostiles.
  m.set(kLayerBridge, kLayerField, false);
  m.set(kLayerBridge, kLayerHostile, false);
  // Replaces the stored matrix as a whole; the call after it hands the new one to the physics.
  e.physics().layers() = m;
  e.physics().applyLayerMatrix();
}

void buildLevelScene(Engine& e, int level) {
  const LevelInfo& info = levelInfo(level);
  const LevelLayout lay = tableLayout(level);
  const LevelDesign& row = levelDesign(level);
  const Theme& th = theme(row.theme);
  // One set of durations serves the doors, camera and collector. They depend on each other as
  // described at TransitionTiming, so change them there and not for a single component.
  const TransitionTiming timing;
  applyLayerMatrix(e);
  buildEnvironment(e, th);
  const Markers markers = buildMarkers(e, lay);
  Field field = buildField(e, lay, th, row);
  const std::vector<DoorLerping*> doors = buildDoors(e, lay, markers, th, timing);
  const CameraParts cam = buildCamera(e, lay, markers, timing);
  LevelController& ctrl = buildCollector(e, lay, markers, *cam.follow, timing);
  buildEffects(e, lay, *cam.camera, ctrl);
  buildHud(e, info, ctrl);
  buildScreens(e, ctrl);
  // The controller takes the doors in advance order. doorCount must not exceed the number of
  // advances, as the index is not checked.
  for (int i = 0; i < info.doorCount(); ++i) ctrl.doorLerp(i) = doors[static_cast<std::size_t>(i)];
  // Comes last because the field is moved away here and must not be used afterwards.
  buildStreamer(e, ctrl.gameObject(), std::move(field));
}

}  // namespace corral::content
