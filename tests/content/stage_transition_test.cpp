// Stage transitions as the player sees them. With a finger moving all the way through a
// transition the steering clamps the collector into the new corridor on every fixed step, so
// any frame in which no timed move writes the collector back, and the clamp after a move that
// stops short of its target, would show as a jump off the move's path. And over every stage of
// every level: the ground change ends and the camera settles soon after the advance, and the
// settled camera shows the whole new stage below the HUD, on a tall and on a narrow phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/game_scenes.h"
#include "content/level_layout.h"
#include "content/level_scene.h"
#include "content/pause_panel.h"
#include "content/scene_names.h"
#include "level/level_controller.h"
#include "level/level_table.h"
#include "platform/behaviour.h"
#include "platform/bullet/bullet_physics.h"
#include "platform/events.h"
#include "platform/game_clock.h"
#include "platform/gl/mat4.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_registry.h"
#include "platform/ui_router.h"
#include "transitions/camera_follow_script.h"
#include "transitions/player_ground_change.h"
#include "transitions/player_lerping.h"

namespace corral::content {
namespace {

/// Runs a hook in its next fixed step, once: bodies caught there are caught where the
/// physics reports them, in a fixed step before the frame's routines run.
class InFixedStep : public Behaviour<InFixedStep> {
 public:
  static std::string className() { return "InFixedStep"; }
  static void describe(ClassBuilder<InFixedStep>&) {}
  void fixedUpdate() override {
    if (hook) std::exchange(hook, nullptr)();
  }
  std::function<void()> hook;
};

/// The starts of the collector's moves, with where the collector stood at each (the move's
/// start), and the frame of the ground change's last write (the last camera move it started).
struct MoveLog : EventSink {
  struct Start {
    std::uint64_t frame = 0;
    Vec3 from;
    bool seen = false;
  };
  void onEvent(double time, std::uint64_t frame, const Event& ev) override {
    if (ev.kind != EventKind::Routine || !collector) return;
    const std::string op(ev.c);
    if (op.starts_with(PlayerLerping::kRoutineBase)) glide = {frame, collector->position(), true};
    if (op.starts_with(playerGroundChange::kRoutineBase))
      ground = {frame, collector->position(), true};
    if (op.starts_with(CameraFollowScript::kRoutineBase)) lastGroundWrite = time;
  }
  GameObject* collector = nullptr;
  Start glide, ground;
  double lastGroundWrite = -1;
};

/// Where a timed move of this duration writes in each frame, or nothing once it has ended.
/// The engine steps a routine once per frame from the frame after its start, and in its start
/// frame too when it was started before that frame's routines ran (in a fixed step).
struct Path {
  MoveLog::Start from;
  Vec3 target;
  float duration;
  bool stepsInStartFrame;
  float t = 0;
  bool ended = false;
  bool step(std::uint64_t frame, float dt, Vec3& at) {
    if (!from.seen || ended || frame < from.frame) return false;
    if (frame > from.frame || stepsInStartFrame) t += dt / duration;
    if (!(t < 1.0f)) {
      ended = true;
      return false;
    }
    at = lerp(from.from, target, t);
    return true;
  }
};

/// Screen pixels (y up) of a world point, seen by the scene's camera on a screen this size.
struct View {
  gl::Mat4 vp;
  Vec2 size;
  View(const GameObject& cam, Vec2 screen) : size(screen) {
    const auto* c = cam.getComponent<Camera>();
    vp = gl::perspective(c->fieldOfView, screen.x / screen.y, c->nearPlane, c->farPlane) *
         gl::cameraView(cam.position(), cam.rotation());
  }
  Vec2 pixel(Vec3 p) const {
    float v[4];
    for (int r = 0; r < 4; ++r)
      v[r] = vp.at(r, 0) * p.x + vp.at(r, 1) * p.y + vp.at(r, 2) * p.z + vp.at(r, 3);
    return {(v[0] / v[3] * 0.5f + 0.5f) * size.x, (v[1] / v[3] * 0.5f + 0.5f) * size.y};
  }
};

/// The lowest edge of the HUD strip along the top, in screen pixels (y up).
float hudBottom(const SceneRegistry& scenes, Vec2 screen) {
  float bottom = screen.y;
  for (const char* name :
       {"LevelTitle", "ProgressBar", "ProgressPill", kRestartButton, kPauseButton})
    if (const GameObject* o = scenes.find(name))
      bottom = std::min(bottom, o->getComponent<RectTransform>()->screenRect(screen).y);
  return bottom;
}

/// Whether every collectable and hostile body of stage j lies wholly on screen, above the
/// bottom edge and below the HUD; the first one that does not is named in `why`.
bool stageInView(const SceneRegistry& scenes, const GameObject& cam, int j, Vec2 screen,
                 std::string& why) {
  const View view(cam, screen);
  const float top = hudBottom(scenes, screen);
  const Corridor c = corridor(j);
  auto inView = [&](const GameObject& o) {
    const auto* m = o.getComponent<MeshRenderer>();
    if (!m) return true;
    const Vec3 mid = o.position() + m->offset(), half = m->size() * 0.5f;
    for (int i = 0; i < 8; ++i) {
      const Vec3 p{mid.x + (i & 1 ? half.x : -half.x), mid.y + (i & 2 ? half.y : -half.y),
                   mid.z + (i & 4 ? half.z : -half.z)};
      const Vec2 px = view.pixel(p);
      if (px.x < 0 || px.x > screen.x || px.y < 0 || px.y > top) {
        why = o.name() + " at z " + std::to_string(p.z) + " shows at " + std::to_string(px.x) +
              ", " + std::to_string(px.y) + " (HUD from " + std::to_string(top) + ")";
        return false;
      }
    }
    return true;
  };
  for (const GameObject* o : scenes.objects()) {
    if (!o->compareTag(kFinishTag) && !o->compareTag(kEnemyTag)) continue;
    if (o->position().z < c.zStart || o->position().z > c.zEnd) continue;
    if (!inView(*o)) return false;
    for (const GameObject* child : o->children())
      if (!inView(*child)) return false;
  }
  return true;
}

// Every stage advance of every level at 60 frames a second, without physics: the moves and
// the camera alone. The times are printed per level (the most over its stages).
TEST(StageTransitions, EveryAdvanceEndsSoonAndFramesTheNewStage) {
  const float dt = 1.0f / 60.0f;
  const std::array<Vec2, 2> screens{{{720, 1280}, {390, 844}}};
  for (int level = 1; level <= kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    MoveLog moves;
    Engine e(Services{.events = &moves});
    e.scenes().setScenes(gameScenes());
    ASSERT_TRUE(e.loadSceneNow(level));
    e.frame(dt);
    GameObject* col = e.scenes().find(kCollector);
    GameObject* cam = e.scenes().find(kCamera);
    ASSERT_NE(col, nullptr);
    moves.collector = col;
    Collider* trigger = nullptr;
    for (const auto& comp : col->components())
      if (auto* k = dynamic_cast<Collider*>(comp.get()); k && k->isTrigger) trigger = k;
    ASSERT_NE(trigger, nullptr);
    const LevelInfo& info = levelInfo(level);
    std::string why;
    for (Vec2 screen : screens)
      EXPECT_TRUE(stageInView(e.scenes(), *cam, 1, screen, why))
          << "stage 1, " << screen.x << ": " << why;
    double worstGround = 0, worstCamera = 0;
    for (int k = 1; k < info.thresholdCount; ++k) {
      SCOPED_TRACE("advance " + std::to_string(k));
      const Corridor here = corridor(k);
      int toGo = info.stageThreshold(k) - (k == 1 ? 0 : info.stageThreshold(k - 1));
      for (GameObject* o : std::vector<GameObject*>(e.scenes().objects())) {
        if (toGo == 0) break;
        if (o->removed() || !o->compareTag(kFinishTag) || o->position().z > here.zEnd + 1.0f)
          continue;
        e.reportTrigger(TriggerPhase::Enter, *trigger, *o->getComponent<Collider>());
        --toGo;
      }
      ASSERT_EQ(toGo, 0);
      const double advanceAt = e.clock().time().time;
      moves.lastGroundWrite = -1;
      double camMoved = advanceAt, lastWrite = -1;
      Vec3 camAt = cam->position();
      // Until the ground change has ended and the camera has stood still for a second.
      while (e.clock().time().time - advanceAt < 12.0) {
        e.frame(dt);
        if (length(cam->position() - camAt) > 0.01f) camMoved = e.clock().time().time;
        camAt = cam->position();
        const bool groundOver = moves.lastGroundWrite >= 0 && moves.lastGroundWrite == lastWrite;
        lastWrite = moves.lastGroundWrite;
        if (groundOver && e.clock().time().time - camMoved > 1.0) break;
      }
      const double ground = moves.lastGroundWrite + dt - advanceAt;
      const double settled = camMoved - advanceAt;
      worstGround = std::max(worstGround, ground);
      worstCamera = std::max(worstCamera, settled);
      EXPECT_LE(ground, 3.5) << "the ground change's end";
      EXPECT_LE(settled, 4.5) << "the camera's last move";
      for (Vec2 screen : screens)
        EXPECT_TRUE(stageInView(e.scenes(), *cam, k + 1, screen, why))
            << "stage " << k + 1 << ", " << screen.x << ": " << why;
    }
    std::printf("level %2d: ground change ends %.2f s, camera settles %.2f s after the advance\n",
                level, worstGround, worstCamera);
  }
}

struct Case {
  const char* name;
  float dt;             // every frame's time
  float offPath;        // how far off its move's path the collector may land in a frame
  bool bounds = false;  // the ground change's end and the camera's settling are bounded
  float stallAt = -1;   // seconds after the stage advance; below 0: no stall
  float stallTime = 0;  // the one long frame
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class StageTransition : public ::testing::TestWithParam<Case> {};

TEST_P(StageTransition, TheCollectorKeepsToItsMovesAndSteersSoonInTheNextStage) {
  const Case c = GetParam();
  BulletPhysics physics;
  MoveLog moves;
  Engine e(Services{.physics = &physics, .events = &moves});
  e.scenes().setScenes(gameScenes());
  const int level = 3;
  ASSERT_TRUE(e.loadSceneNow(level));
  e.frame(c.dt);

  GameObject* col = e.scenes().find(kCollector);
  GameObject* cam = e.scenes().find(kCamera);
  ASSERT_NE(col, nullptr);
  ASSERT_NE(cam, nullptr);
  moves.collector = col;
  auto& ctrl = static_cast<LevelController&>(*col->getComponent(levelInfo(level).controllerClass));

  // A finger down, wiggling sideways and creeping back: every fixed step sees it move, so
  // the steering clamps at each, and only the moves and the clamps carry the collector forward.
  Vec2 finger{360, 300};
  e.ui().input().touchDown(0, finger);
  e.frame(c.dt);
  float side = 2;
  float forward = -0.5f;
  auto drag = [&] {
    finger.x += side;
    finger.y += forward;
    side = -side;
    e.ui().input().touchMove(0, finger);
  };
  drag();
  e.frame(c.dt);

  // Stage 1's quota caught in one fixed step: the advance.
  std::vector<Collider*> stage1;
  for (GameObject* o : e.scenes().objects())
    if (o->compareTag(kFinishTag) && o->position().z <= corridor(1).zEnd)
      if (auto* k = o->getComponent<Collider>()) stage1.push_back(k);
  const int quota = levelInfo(level).stageThreshold(1);
  ASSERT_GE(static_cast<int>(stage1.size()), quota);
  InFixedStep* catcher = nullptr;
  e.scenes().spawn([&](Engine& en) {
    catcher = &en.scenes().createObject("Catcher").addComponent<InFixedStep>();
  });
  double advanceAt = -1;
  catcher->hook = [&] {
    advanceAt = e.clock().time().time;
    for (int i = 0; i < quota; ++i) ctrl.onTriggerEnter(*stage1[static_cast<std::size_t>(i)]);
  };
  while (ctrl.count() < quota) {
    drag();
    e.frame(c.dt);
  }
  ASSERT_TRUE(moves.glide.seen);

  const TransitionTiming timing;
  Path glide{moves.glide, e.scenes().find(PlayerLerping::kMarkerBase)->position(), timing.lerpTime,
             true};
  Path ground{
      {}, e.scenes().find(playerGroundChange::kMarkerBase)->position(), timing.groundTime, false};
  Vec3 at;
  glide.step(moves.glide.frame, c.dt, at);  // the advance's own frame

  const Vec2 screen{720, 1280};
  const Corridor next = corridor(2);
  float since = static_cast<float>(e.clock().time().time - advanceAt);
  bool stalled = false;
  double camMoved = since;
  float groundEnd = -1;
  Vec3 camAt = cam->position(), prev = col->position();
  while (since < 2.0f + timing.groundTime + timing.cameraTime + 1.0f) {
    float dt = c.dt;
    if (c.stallAt >= 0 && !stalled && since >= c.stallAt) {
      dt = c.stallTime;
      stalled = true;
    }
    // Half a second after the ground change has ended the finger steers forward as well.
    const bool steering = groundEnd >= 0 && since > groundEnd + 0.5f;
    forward = steering ? 180.0f * dt : -0.5f;  // 3 px a frame at 60 frames a second
    drag();
    e.frame(dt);
    since += dt;
    if (!ground.from.seen && moves.ground.seen) ground.from = moves.ground;
    const std::uint64_t f = e.clock().time().frameCount - 1;
    Vec3 expect = prev;
    bool carried = glide.step(f, dt, at);
    if (carried) expect = at;
    if (ground.step(f, dt, at)) {
      expect = at;
      carried = true;
    }
    const Vec3 pos = col->position();
    SCOPED_TRACE("at " + std::to_string(since) + " s after the advance, frame " +
                 std::to_string(dt) + " s");
    if (!steering) {
      EXPECT_LE(length(pos - expect), c.offPath) << "z " << pos.z << ", the move's " << expect.z;
    }
    if (ground.ended && groundEnd < 0) groundEnd = since;
    if (carried) {
      EXPECT_EQ(ctrl.count(), quota) << "nothing is caught while the moves carry it";
    }
    const Vec2 px = View(*cam, screen).pixel(pos);
    EXPECT_TRUE(px.x >= 0 && px.x <= screen.x && px.y >= 0 && px.y <= screen.y)
        << "on screen: " << px.x << ", " << px.y;
    if (length(cam->position() - camAt) > 0.01f) camMoved = since;
    camAt = cam->position();
    prev = pos;
  }
  ASSERT_TRUE(ground.ended);
  EXPECT_GE(col->position().z, next.zStart) << "carried into corridor 2";
  EXPECT_GT(col->position().z, e.scenes().find(playerGroundChange::kMarkerBase)->position().z)
      << "steered forward past the ground change's target";
  if (c.bounds) {
    EXPECT_LE(moves.lastGroundWrite + c.dt - advanceAt, 3.5) << "the ground change's end";
    EXPECT_LE(camMoved, 4.5) << "the camera's last move";
  }
}

constexpr float kCap = 1.0f / 3.0f;
INSTANTIATE_TEST_SUITE_P(
    FrameTimes, StageTransition,
    ::testing::Values(Case{"dt60", 1.0f / 60.0f, 1.0f, true}, Case{"dt50ms", 0.05f, 1.0f},
                      Case{"dt100ms", 0.1f, 1.0f}, Case{"dt200ms", 0.2f, 3.0f},
                      Case{"cap", 0.3333f, 3.0f},
                      Case{"stallCapAt2", 1.0f / 60.0f, 3.0f, false, 2.0f, kCap},
                      Case{"stallCapAt2_2", 1.0f / 60.0f, 3.0f, false, 2.2f, kCap},
                      Case{"stallCapAtGroundEnd", 1.0f / 60.0f, 3.0f, false, 3.2f, kCap}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corral::content
