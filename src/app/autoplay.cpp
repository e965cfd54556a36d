#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "content/level_layout.h"
#include "content/level_scene.h"
#include "content/scene_names.h"
#include "level/level_table.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/ui_router.h"

namespace corral {
namespace {

namespace ct = content;

// The collector swallows what its trigger box touches: a hostile body within this box
// around the collector's centre (half trigger plus half body, plus a margin) is too close.
constexpr float kHostileKeepOut = 0.7f + 0.25f + 0.3f;
constexpr Vec2 kAnchor{360, 330};  // where the finger goes down: no button lies there
constexpr float kSafeX0 = 30, kSafeX1 = 690, kSafeY0 = 30, kSafeY1 = 1250;
constexpr double kAdLook = 1.5;  // seconds a full-screen advertisement is looked at
// Seconds of steering without a catch before restarting the level, and before trying a
// plainer way.
constexpr double kWatchdog = 15.0;
constexpr double kStall = 3.0;
// Room kept between the trigger and any body while travelling among them: more than half a
// planning cell's diagonal, so a straight line over free cells never grazes a body.
constexpr float kTravelMargin = 0.1f;

// Planning cells: coarse for sweeping a stage, fine for the careful catches near a threshold.
constexpr float kSweepCell = 0.2f, kCarefulCell = 0.1f;
int cellsAcross(float cell) {
  return static_cast<int>(std::ceil((ct::kXMax - ct::kXMin) / cell)) + 1;
}
int cellsAlong(const ct::Corridor& c, float cell) {
  return static_cast<int>(std::ceil((c.zEnd - c.zStart) / cell)) + 1;
}

// How the trigger meets the bodies near a threshold.
constexpr float kTriggerHalf = 0.7f;            // the collector's trigger box, half size
constexpr std::size_t kDescentCandidates = 40;  // highest bodies tried as descent columns
// A column puts one face of the trigger just past a body, or centres it on the body.
constexpr float kColumnOffsets[] = {-0.65f, 0.0f, 0.65f};
constexpr float kRowDepth = 0.03f;     // bodies this little below a row's top are in the row
constexpr float kDescentLead = 0.25f;  // a descent starts this far above the row's reach
constexpr float kHostileLead = 0.4f;   // and a little farther from a hostile body along z
constexpr float kNearWidth = 0.06f;    // a last catch: no other body this close beside...
constexpr float kNearDepth = 0.15f;    // ...or this little lower
constexpr float kGlideSample = 0.05f;  // the glide from a last catch, checked this often
constexpr float kGlideMargin = 0.02f;  // with this room around the trigger
constexpr float kOnColumn = 0.02f;     // on the column: descend from here
constexpr float kAboveStart = 0.05f;
constexpr float kDescendStep = 0.02f;  // how far below the collector a descent aims
constexpr float kStepBack = 0.06f;     // the step back from bodies too close to plan among
constexpr int kStepBackWays = 8;
constexpr float kOffCentreMost = 0.6f;         // a stalled catch aims this far off a body's centre
constexpr float kNearGoal = 0.3f;              // a travel's aim nearer than this: the slow pace
constexpr float kSweepDistanceWeight = 0.35f;  // the sweep's pull to the near end per unit
// Slower near a hostile body, whatever the move.
constexpr float kHostileSlowRadius = 2.5f, kHostileSlowSpeed = 600.0f;
constexpr float kStillFrame = 1.0f / 60.0f;  // the frame time of a frame that had none

struct Pace {
  float speed;    // pixels per second
  float stepCap;  // pixels per fixed step
};
constexpr Pace kDescend{60.0f, 1.0f};  // a finger's pixel at a time
constexpr Pace kNudge{180.0f, 3.0f};   // a stalled catch, a step back
constexpr Pace kApproach{240.0f, 4.0f}, kTravel{720.0f, 40.0f};
constexpr Pace kSweepSlow{300.0f, 12.0f};  // near a threshold: a row a step
constexpr float kSweepStepCap = 40.0f;     // never a big group in one step at a slow frame rate

bool inBox(Vec2 a, Vec2 b, float halfX, float halfZ) {
  return std::fabs(a.x - b.x) < halfX && std::fabs(a.y - b.y) < halfZ;
}

float squaredDistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
  const Vec2 d{ap.x - ab.x * t, ap.y - ab.y * t};
  return d.x * d.x + d.y * d.y;
}

}  // namespace

AutoPlayer::AutoPlayer(std::uint64_t seed, AdOverlay* overlay)
    : overlay_(overlay), random_(seed ^ 0x5eedf00dULL) {}

void AutoPlayer::onEvent(double, std::uint64_t, const Event& ev) {
  switch (ev.kind) {
    case EventKind::SceneLoad:
      sceneSeen_ = false;
      dropLevelState();
      break;
    case EventKind::BodyCounted:
      count_ = static_cast<int>(ev.n);
      sinceCatch_ = 0;
      break;
    case EventKind::WinReached:
      won_ = true;
      break;
    default:
      break;
  }
}

void AutoPlayer::dropLevelState() {
  // With their memory: they are sized to the level just left, and a small level after a big
  // one would hold the big one's size.
  auto release = [](auto& v) { std::remove_reference_t<decltype(v)>().swap(v); };
  release(stages_);
  release(seenAt_);
  release(thresholds_);
  release(bodies_);
  release(hostiles_);
  release(order_);
  release(column_);
  release(descents_);
  stageRead_ = -1;
  sweepGrid_.release();
  carefulGrid_.release();
  planner_.release();
  sweepFrom_.release();
  carefulFrom_.release();
}

void AutoPlayer::resetForScene(Engine& e) {
  lift(e);
  scene_ = e.scenes().activeIndex();
  count_ = 0;
  won_ = false;
  advancesSeen_ = 0;
  waitUntil_ = e.clock().time().time + 0.3;
  sinceCatch_ = 0;
  tapPhase_ = 0;
  cooldown_ = 10;
  pace_ = 1200.0f + 600.0f * random_.value();
  stages_.clear();
  seenAt_.clear();
  thresholds_.clear();
  refs_ = {};
  auto ref = [&e](const char* name) { return ObjectRef(e.scenes().find(name)); };
  refs_.play = ref(ct::kPlayButton);
  refs_.next = ref("NextButton");
  refs_.restart = ref("Restart");
  refs_.restartButton = ref(ct::kRestartButton);
  refs_.collector = ref(ct::kCollector);
  if (scene_ < 1 || scene_ > kLevelCount) return;
  const LevelInfo& info = levelInfo(scene_);
  for (int j = 1; j <= info.thresholdCount; ++j) thresholds_.push_back(info.maxCount(j));
  stages_.resize(thresholds_.size());
  std::vector<ct::Corridor> corridors;
  for (std::size_t j = 0; j < stages_.size(); ++j)
    corridors.push_back(ct::corridor(static_cast<int>(j) + 1));
  for (GameObject* o : e.scenes().objects()) {
    bool finish = o->compareTag(kFinishTag), enemy = o->compareTag(kEnemyTag);
    if (!finish && !enemy) continue;
    float z = o->position().z;
    for (std::size_t j = 0; j < stages_.size(); ++j) {
      const ct::Corridor& c = corridors[j];
      if (z >= c.zStart - 1.0f && z <= c.zEnd + 1.0f) {
        const Collider* c = finish ? o->getComponent<Collider>() : nullptr;
        (finish ? stages_[j].bodies : stages_[j].hostiles)
            .push_back(
                {o, o->transformVersion(), {o->position().x, z}, c ? c->size.x * 0.5f : -1.0f});
        break;
      }
    }
  }
  // From here the scene tells which of them moved or went.
  e.scenes().takeWatchedChanges([](ObjectRef) {});
  for (std::uint32_t j = 0; j < stages_.size(); ++j) {
    for (bool hostile : {false, true}) {
      const std::vector<Seen>& list = hostile ? stages_[j].hostiles : stages_[j].bodies;
      for (std::uint32_t k = 0; k < list.size(); ++k) {
        const std::uint32_t index = list[k].ref.handle.index;
        if (seenAt_.size() <= index) seenAt_.resize(index + 1);
        seenAt_[index] = {j, k, hostile};
        e.scenes().watch(*e.scenes().resolve(list[k].ref));
      }
    }
  }
  // The planner's buffers at their largest for this level, so steady play never grows them.
  std::size_t most = 0, rows = 0;
  for (std::size_t j = 0; j < stages_.size(); ++j) {
    most = std::max({most, stages_[j].bodies.size(), stages_[j].hostiles.size()});
    rows = std::max(rows, static_cast<std::size_t>(cellsAlong(corridors[j], kCarefulCell)));
  }
  const std::size_t cells = static_cast<std::size_t>(cellsAcross(kCarefulCell)) * rows;
  for (auto* v : {&bodies_, &hostiles_}) v->reserve(most);
  stageRead_ = -1;
  order_.reserve(most);
  column_.reserve(most);
  for (GridInputs* g : {&sweepFrom_, &carefulFrom_}) {
    g->release();  // the grids are built afresh for this level
    g->reserve(most);
  }
  descentsToGo_ = -1;
  descents_.reserve(kDescentCandidates * std::size(kColumnOffsets));
  sweepGrid_.reserve(cells, rows);
  carefulGrid_.reserve(cells, rows);
  planner_.reserve(cells);
}

bool AutoPlayer::shownButton(Engine& e, ObjectRef ref, Vec2& centre) const {
  GameObject* o = e.scenes().resolve(ref);
  if (!o || !o->activeInHierarchy()) return false;
  // A window's hidden button is told by its image; only a shown one's rectangle is looked up.
  if (auto* img = o->getComponent<Image>(); img && !img->shown()) return false;
  auto* rt = o->getComponent<RectTransform>();
  if (!rt) return false;
  centre = rt->screenRect(e.ui().input().screenSize()).center();
  return true;
}

bool AutoPlayer::tap(Engine& e, ObjectRef ref) {
  Vec2 at;
  if (cooldown_ > 0 || !shownButton(e, ref, at)) return false;
  if (down_) {  // the steering finger goes up first
    lift(e);
    return true;
  }
  e.ui().input().touchDown(0, at);
  tapAt_ = at;
  tapPhase_ = 1;
  return true;
}

void AutoPlayer::lift(Engine& e) {
  if (!down_) return;
  e.ui().input().touchUp(0, finger_);
  down_ = false;
}

void AutoPlayer::moveFinger(Engine& e, Vec2 delta) {
  if (!down_) {
    finger_ = {kAnchor.x + random_.range(-20, 20), kAnchor.y + random_.range(-20, 20)};
    e.ui().input().touchDown(0, finger_);
    down_ = true;
    return;
  }
  Vec2 next = finger_ + delta;
  if (next.x < kSafeX0 || next.x > kSafeX1 || next.y < kSafeY0 || next.y > kSafeY1) {
    lift(e);  // out of room on the screen: lift and put the finger down again
    return;
  }
  e.ui().input().touchMove(0, next);
  finger_ = next;
}

void AutoPlayer::beforeFrame(Engine& e) {
  if (!sceneSeen_ || e.scenes().activeIndex() != scene_) {
    resetForScene(e);
    sceneSeen_ = true;
  }
  if (cooldown_ > 0) --cooldown_;
  if (tapPhase_ == 1) {
    e.ui().input().touchUp(0, tapAt_);
    tapPhase_ = 0;
    cooldown_ = 20;
    return;
  }
  if (overlay_ && overlay_->fullScreenVisible()) {
    // The advertisement owns the screen (the window routes touches to it, not to the game):
    // after a look at it the player presses its close button.
    lift(e);
    if (adSince_ < 0) adSince_ = e.clock().time().time;
    if (e.clock().time().time - adSince_ > kAdLook) overlay_->closeFullScreen();
    return;
  }
  adSince_ = -1;
  if (scene_ == 0) {
    tap(e, refs_.play);
    return;
  }
  if (thresholds_.empty()) return;
  Vec2 at;
  if (shownButton(e, refs_.next, at)) {
    tap(e, refs_.next);
    return;
  }
  if (shownButton(e, refs_.restart, at)) {  // lost: start the level again
    tap(e, refs_.restart);
    return;
  }
  const double now = e.clock().time().time;
  if (won_) {
    lift(e);
    return;
  }
  int reached = 0;
  for (std::size_t k = 0; k + 1 < thresholds_.size(); ++k)
    if (count_ >= thresholds_[k]) reached = static_cast<int>(k) + 1;
  if (reached > advancesSeen_) {
    // A stage advance: hands off while the collector is carried to the next stage.
    const ct::TransitionTiming timing;
    advancesSeen_ = reached;
    // The moves write until the later of them ends, the ground change's call coming up to a
    // frame late; then a moment to see where it stands.
    waitUntil_ = now + std::max<double>(timing.lerpTime, 2.0 + timing.groundTime) +
                 2.0 * e.clock().time().deltaTime + 0.1;
    sinceCatch_ = 0;
    lift(e);
    return;
  }
  if (now < waitUntil_) {
    lift(e);
    return;
  }
  if (sinceCatch_ > kWatchdog) {  // out of bodies within reach: start over
    if (down_) {                  // the steering finger goes up first; the tap comes next frame
      lift(e);
      return;
    }
    if (tap(e, refs_.restartButton)) sinceCatch_ = 0;
    return;
  }
  if (GameObject* c = e.scenes().resolve(refs_.collector)) {
    sinceCatch_ += e.clock().time().deltaTime;
    steer(e, *c);
  }
}

// ---- steering: the steps of a frame in a level --------------------------------------------

bool AutoPlayer::GridInputs::same(int stage, float reach, const std::vector<Vec2>& bodies,
                                  const std::vector<Vec2>& hostiles) const {
  return stage == stage_ && reach == reach_ && bodies == bodies_ && hostiles == hostiles_;
}

void AutoPlayer::GridInputs::take(int stage, float reach, const std::vector<Vec2>& bodies,
                                  const std::vector<Vec2>& hostiles) {
  stage_ = stage;
  reach_ = reach;
  bodies_.assign(bodies.begin(), bodies.end());
  hostiles_.assign(hostiles.begin(), hostiles.end());
}

void AutoPlayer::GridInputs::reserve(std::size_t most) {
  bodies_.reserve(most);
  hostiles_.reserve(most);
}

void AutoPlayer::GridInputs::release() {
  stage_ = -1;
  std::vector<Vec2>().swap(bodies_);
  std::vector<Vec2>().swap(hostiles_);
}

void AutoPlayer::takeChanges(Engine& e) {
  e.scenes().takeWatchedChanges([&](ObjectRef r) {
    if (r.handle.index >= seenAt_.size()) return;
    const SeenAt at = seenAt_[r.handle.index];
    if (at.stage == kNowhere) return;
    Stage& st = stages_[at.stage];
    Seen& s = (at.hostile ? st.hostiles : st.bodies)[at.slot];
    if (s.gone || s.ref.handle != r.handle) return;
    bool& changed = at.hostile ? st.hostilesChanged : st.bodiesChanged;
    const GameObject* o = e.scenes().resolve(s.ref);
    if (!o || o->removed()) {
      s.gone = true;
      changed = true;
    } else if (o->transformVersion() != s.version) {
      s.version = o->transformVersion();
      s.at = {o->position().x, o->position().z};
      changed = true;
    }
  });
}

float AutoPlayer::readStage(Engine& e, int stage) {
  Stage& st = stages_[static_cast<std::size_t>(stage - 1)];
  const bool fresh = stage != stageRead_;
  stageRead_ = stage;
  auto copy = [](const std::vector<Seen>& from, std::vector<Vec2>& to) {
    to.clear();
    for (const Seen& s : from)
      if (!s.gone) to.push_back(s.at);
  };
  takeChanges(e);
  if (std::exchange(st.hostilesChanged, false) || fresh) copy(st.hostiles, hostiles_);
  if (std::exchange(st.bodiesChanged, false) || fresh) copy(st.bodies, bodies_);
  // The last body left that has a collider tells the size.
  for (auto s = st.bodies.rbegin(); s != st.bodies.rend(); ++s)
    if (!s->gone && s->half >= 0) return s->half;
  return 0.1f;
}

void AutoPlayer::steer(Engine& e, GameObject& collector) {
  const int s = std::min(advancesSeen_ + 1, static_cast<int>(stages_.size()));
  const ct::Corridor cor = ct::corridor(s);
  const bool lastStage = s == static_cast<int>(stages_.size());
  const int toGo = thresholds_[static_cast<std::size_t>(s - 1)] - count_;
  const float half = readStage(e, s);
  const Vec3 cp = collector.position();
  const Vec2 from{cp.x, cp.z};
  if (bodies_.empty()) {
    lift(e);
    return;
  }
  // Near a threshold the count must land on it exactly, with nothing left on the glide
  // path: otherwise leftovers carried into the next stage can set off its advance too.
  stalled_ = sinceCatch_ > kStall;
  std::optional<Move> move;
  if (toGo <= kCarefulCount && toGo > 0) move = careful(s, cor, lastStage, toGo, half, from);
  if (!move) move = sweep(s, cor, toGo, from);
  if (move) {
    drive(e, from, *move);
  } else {
    lift(e);  // nothing reachable: the watchdog restarts the level
  }
}

void AutoPlayer::drive(Engine& e, Vec2 from, const Move& m) {
  const Time& time = e.clock().time();
  // A drag reaches the collector at the next fixed step. Moving in a frame without one would
  // stack two frames' drags onto one step and overshoot the aim: hold still in such frames.
  const bool stepComing = time.accumulator + time.deltaTime + 1e-6 >= time.fixedDeltaTime;
  if (!stepComing && down_) return;
  const float h = time.fixedDeltaTime;
  // Speeds in pixels per second, so a slow frame rate steers as far per second; the careful
  // moves also keep to a few pixels per fixed step, as only one step a frame takes the drag.
  const float dt = time.deltaTime > 0 ? time.deltaTime : kStillFrame;
  Vec2 px{(m.aim.x - from.x) / h, (m.aim.y - from.y) / h};  // a pixel of drag moves h units
  float speed = m.speed;
  for (Vec2 ho : hostiles_)
    if (std::hypot(ho.x - from.x, ho.y - from.y) < kHostileSlowRadius)
      speed = std::min(speed, kHostileSlowSpeed);
  const float limit = std::min(speed, kMaxPixelsPerSecond) * dt;
  const float len = std::hypot(px.x, px.y);
  const float most = std::min(limit, m.stepCap);
  if (len > most) px = px * (most / len);
  moveFinger(e, px);
}

// Sweeps from the far end down, so the glide to the door crosses cleared ground. Only the
// hostile bodies block its grid: it is built again only when they have moved.
std::optional<AutoPlayer::Move> AutoPlayer::sweep(int stage, const ct::Corridor& cor, int toGo,
                                                  Vec2 from) {
  if (!sweepFrom_.same(stage, 0, {}, hostiles_)) {
    sweepGrid_.reset(ct::kXMin, cor.zStart, kSweepCell, cellsAcross(kSweepCell),
                     cellsAlong(cor, kSweepCell));
    for (Vec2 ho : hostiles_) sweepGrid_.block(ho, kHostileKeepOut);
    sweepFrom_.take(stage, 0, {}, hostiles_);
  }
  Vec2 best{};
  float bestScore = -1e9f;
  for (Vec2 b : bodies_) {
    // The distance is at least the larger axis: a body that cannot beat the best even so is
    // passed over before the grid and the distance are looked at.
    if (b.y <= bestScore) continue;
    const float dx = b.x - from.x, dy = b.y - from.y;
    if (b.y - kSweepDistanceWeight * std::max(std::fabs(dx), std::fabs(dy)) <= bestScore) continue;
    if (sweepGrid_.blockedAt(b)) continue;
    float score = b.y - kSweepDistanceWeight * std::hypot(dx, dy);
    if (score > bestScore) {
      bestScore = score;
      best = b;
    }
  }
  Vec2 aim;
  if (bestScore < -1e8f || !planner_.planTo(sweepGrid_, from, best, aim)) return std::nullopt;
  const bool slow = toGo <= kSlowCount;
  return Move{aim, slow ? kSweepSlow.speed : pace_, slow ? kSweepSlow.stepCap : kSweepStepCap};
}

std::optional<AutoPlayer::Move> AutoPlayer::careful(int stage, const ct::Corridor& cor,
                                                    bool lastStage, int toGo, float half,
                                                    Vec2 from) {
  const float reach = kTriggerHalf + half;  // trigger half size plus body half size
  // Cells clear of every body: the way to a descent's start runs over them, so a start
  // whose cell is not clear cannot be reached. Built again only when a body has gone or moved.
  if (!carefulFrom_.same(stage, reach, bodies_, hostiles_)) {
    carefulGrid_.reset(ct::kXMin, cor.zStart, kCarefulCell, cellsAcross(kCarefulCell),
                       cellsAlong(cor, kCarefulCell));
    for (Vec2 ho : hostiles_) carefulGrid_.block(ho, kHostileKeepOut);
    for (Vec2 o : bodies_) carefulGrid_.block(o, reach + kTravelMargin);
    carefulFrom_.take(stage, reach, bodies_, hostiles_);
    descentsToGo_ = -1;
  }
  if (descentsToGo_ != toGo) {
    findDescents(cor, lastStage, toGo, reach);
    descentsToGo_ = toGo;
  }
  const Descent best = bestDescent(reach, from);
  if (stalled_)
    if (std::optional<Move> m = straightToNearest(cor, reach, from)) return m;
  if (best.taken == 0) return std::nullopt;
  const float startZ = best.topZ + reach + kDescentLead;
  if (std::fabs(from.x - best.cx) < kOnColumn && from.y <= startZ + kAboveStart &&
      from.y > best.topZ)
    return Move{{best.cx, from.y - kDescendStep}, kDescend.speed, kDescend.stepCap};
  const Vec2 goal{best.cx, startZ};
  if (std::optional<Move> m = stepBack(cor, reach, from, goal)) return m;
  // Travel there without touching a body.
  Vec2 aim;
  if (!planner_.planTo(carefulGrid_, from, goal, aim)) return std::nullopt;
  const Pace pace = std::hypot(aim.x - from.x, aim.y - from.y) < kNearGoal ? kApproach : kTravel;
  return Move{aim, pace.speed, pace.stepCap};
}

int AutoPlayer::rowUnder(float cx, float reach, float& topZ) {
  // The highest bodies under the column are the first the descending trigger touches.
  topZ = -1e9f;
  column_.clear();
  for (Vec2 o : bodies_)
    if (std::fabs(o.x - cx) < reach) {
      topZ = std::max(topZ, o.y);
      column_.push_back(o.y);
    }
  int taken = 0;
  for (float z : column_)
    if (z >= topZ - kRowDepth) ++taken;
  return taken;
}

bool AutoPlayer::descentStartFree(Vec2 p, float reach) const {
  for (Vec2 o : bodies_)
    if (inBox(o, p, reach + kTravelMargin, reach + kTravelMargin)) return false;
  for (Vec2 ho : hostiles_)
    if (inBox(ho, p, kHostileKeepOut, kHostileKeepOut + kHostileLead)) return false;
  return !carefulGrid_.blockedAt(p);
}

bool AutoPlayer::lastCatchAlone(float cx, float topZ, float reach, int taken, bool lastStage,
                                Vec2 glide) const {
  // No other body lies just beyond the trigger's reach or a little lower, where a round
  // body's edge or a step off the column would reach it first or with them.
  int near = 0;
  for (Vec2 o : bodies_)
    if (std::fabs(o.x - cx) < reach + kNearWidth && o.y >= topZ - kNearDepth) ++near;
  if (near != taken) return false;
  if (lastStage) return true;
  // And the glide from there must touch nothing.
  const Vec2 c{cx, topZ + reach - kGlideMargin};
  const float len = std::hypot(glide.x - c.x, glide.y - c.y);
  const int steps = static_cast<int>(len / kGlideSample) + 1;
  const float room = reach + kGlideMargin;
  for (Vec2 o : bodies_) {
    if (std::fabs(o.x - cx) < reach && o.y >= topZ - kRowDepth) continue;  // caught first
    // A sample's box reaches at most room * sqrt(2) from the glide's line: only the few
    // bodies that near it are checked sample by sample.
    if (squaredDistanceToSegment(o, c, glide) > room * room * 2.25f) continue;
    // Along z only the samples within its room can meet it (two more each way for rounding).
    int first = 1, last = steps;
    if (const float dz = glide.y - c.y; std::fabs(dz) > 1e-3f) {
      const float t0 = (o.y - room - c.y) / dz, t1 = (o.y + room - c.y) / dz;
      const auto n = static_cast<float>(steps);
      const float lo = std::min(t0, t1) * n, hi = std::max(t0, t1) * n;
      if (lo > 3) first = static_cast<int>(std::min(lo, n)) - 2;
      if (hi < n - 3) last = static_cast<int>(std::max(hi, 0.0f)) + 2;
    }
    for (int i = first; i <= last; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      const Vec2 q{c.x + (glide.x - c.x) * t, c.y + (glide.y - c.y) * t};
      if (inBox(o, q, room, room)) return false;
    }
  }
  return true;
}

// The columns worth descending on depend on the bodies alone, not on where the collector is:
// they are found again only when the careful grid's inputs or the count to go changed.
void AutoPlayer::findDescents(const ct::Corridor& cor, bool lastStage, int toGo, float reach) {
  const Vec2 glide{ct::kXMid, cor.zEnd + ct::kGlideOffset};
  descents_.clear();
  mostTaken_ = 0;
  order_.resize(bodies_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  const std::size_t top = std::min(order_.size(), kDescentCandidates);
  std::partial_sort(order_.begin(), order_.begin() + static_cast<long>(top), order_.end(),
                    [&](std::size_t a, std::size_t b) { return bodies_[a].y > bodies_[b].y; });
  for (std::size_t oi = 0; oi < top; ++oi) {
    const Vec2 b = bodies_[order_[oi]];
    for (float off : kColumnOffsets) {
      const float cx = std::clamp(b.x + off, ct::kXMin, ct::kXMax);
      float topZ;
      const int taken = rowUnder(cx, reach, topZ);
      if (taken > toGo - (toGo > 1 ? 1 : 0) || (toGo == 1 && taken != 1)) continue;
      // Where the descent starts must be clear of every body, and of hostile ones.
      const Vec2 p{cx, topZ + reach + kDescentLead};
      if (p.y > cor.zEnd || !descentStartFree(p, reach)) continue;
      // The last catch of a stage must take no more than these.
      if (toGo == taken && !lastCatchAlone(cx, topZ, reach, taken, lastStage, glide)) continue;
      descents_.push_back({cx, topZ, taken, 0});
      mostTaken_ = std::max(mostTaken_, taken);
    }
  }
}

// The most bodies, then the nearest start; the first found wins ties.
AutoPlayer::Descent AutoPlayer::bestDescent(float reach, Vec2 from) const {
  Descent best;
  for (const Descent& d : descents_) {
    if (d.taken < mostTaken_) continue;  // never the best: the distance is not needed
    const float dx = d.cx - from.x, dz = d.topZ + reach + kDescentLead - from.y;
    // The distance is at least the larger axis: no nearer than the best even so, it is not
    // worked out.
    if (d.taken == best.taken && std::max(std::fabs(dx), std::fabs(dz)) >= best.dist) continue;
    const float dist = std::hypot(dx, dz);
    if (d.taken > best.taken || (d.taken == best.taken && dist < best.dist))
      best = {d.cx, d.topZ, d.taken, dist};
  }
  return best;
}

// No catch for a while (boxed in, say, in the pocket of a picture's corner): take the nearest
// body the straight way. Going past the threshold by a few is harmless, as a stage's surplus
// never reaches the next stage's quota.
std::optional<AutoPlayer::Move> AutoPlayer::straightToNearest(const ct::Corridor& cor, float reach,
                                                              Vec2 from) const {
  int near = -1;
  float nearDist = 1e9f;
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    const Vec2 b = bodies_[i];
    const float d = std::hypot(b.x - from.x, b.y - from.y);
    bool safe = true;  // the way there keeps clear of hostile bodies
    for (Vec2 ho : hostiles_)
      if (!ct::glideClears({from.x, 0, from.y}, {b.x, 0, b.y}, {ho.x, 0, ho.y},
                           kHostileKeepOut * 1.5f))
        safe = false;
    if (safe && d < nearDist) {
      near = static_cast<int>(i);
      nearDist = d;
    }
  }
  if (near < 0) return std::nullopt;
  // Off the body's centre, away from its nearest neighbour along the axis that parts them
  // most: the trigger takes it alone where it can.
  const Vec2 b = bodies_[static_cast<std::size_t>(near)];
  Vec2 aim = b, n{1e9f, 1e9f};
  for (Vec2 o : bodies_)
    if ((o.x != b.x || o.y != b.y) &&
        std::hypot(o.x - b.x, o.y - b.y) < std::hypot(n.x - b.x, n.y - b.y))
      n = o;
  const float shift = std::min(kOffCentreMost, reach - 0.05f);
  if (n.x < 1e8f) {
    if (std::fabs(n.x - b.x) > std::fabs(n.y - b.y))
      aim.x = std::clamp(b.x + (b.x > n.x ? shift : -shift), ct::kXMin, ct::kXMax);
    else
      aim.y = std::clamp(b.y + (b.y > n.y ? shift : -shift), cor.zStart, cor.zEnd);
  }
  return Move{aim, kNudge.speed, kNudge.stepCap};
}

float AutoPlayer::clearance(Vec2 p) const {
  float d = 1e9f;
  for (Vec2 o : bodies_) d = std::min(d, std::max(std::fabs(o.x - p.x), std::fabs(o.y - p.y)));
  return d;
}

// Too close to a body to plan among them (just after a catch): first step back to where the
// nearest body is farthest, a pixel or two at a time. The planner starts from the collector's
// cell, so stepping back goes on until that cell is free as well.
std::optional<AutoPlayer::Move> AutoPlayer::stepBack(const ct::Corridor& cor, float reach,
                                                     Vec2 from, Vec2 goal) const {
  if (clearance(from) >= reach + kTravelMargin && !carefulGrid_.blockedAt(from))
    return std::nullopt;
  // Between two bodies the clearance can stay level along a slot: a step that keeps it and
  // comes nearer the descent's start leads out of the slot.
  auto toGoal = [&](Vec2 q) { return std::hypot(goal.x - q.x, goal.y - q.y); };
  Vec2 bestStep = from;
  float bestClear = clearance(from), bestDist = toGoal(from);
  for (int i = 0; i < kStepBackWays; ++i) {
    const float a = static_cast<float>(i) * 0.785398f;  // an eighth of a turn
    const Vec2 q{std::clamp(from.x + kStepBack * std::cos(a), ct::kXMin, ct::kXMax),
                 std::clamp(from.y + kStepBack * std::sin(a), cor.zStart, cor.zEnd)};
    const float c = clearance(q), d = toGoal(q);
    if (c > bestClear + 1e-4f || (c >= bestClear - 1e-4f && d < bestDist)) {
      bestClear = std::max(c, bestClear);
      bestDist = d;
      bestStep = q;
    }
  }
  if (bestStep == from) return std::nullopt;
  return Move{bestStep, kNudge.speed, kNudge.stepCap};
}

}  // namespace corral
