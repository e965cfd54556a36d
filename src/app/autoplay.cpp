#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "content/level_layout.h"
#include "content/level_scene.h"
#include "content/scene_names.h"
#include "level/level_table.h"
#include "platform/ui.h"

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
  release(thresholds_);
  release(grid_);
  release(parent_);
  release(queue_);
  release(path_);
  release(bodies_);
  release(hostiles_);
  release(order_);
}

void AutoPlayer::resetForScene(Engine& e) {
  lift(e);
  scene_ = e.activeSceneIndex();
  count_ = 0;
  won_ = false;
  advancesSeen_ = 0;
  waitUntil_ = e.time().time + 0.3;
  sinceCatch_ = 0;
  tapPhase_ = 0;
  cooldown_ = 10;
  pace_ = 1200.0f + 600.0f * random_.value();
  stages_.clear();
  thresholds_.clear();
  refs_ = {};
  auto ref = [&e](const char* name) { return ObjectRef(e.find(name)); };
  refs_.play = ref(ct::kPlayButton);
  refs_.next = ref("NextButton");
  refs_.restart = ref("Restart");
  refs_.restartButton = ref(ct::kRestartButton);
  refs_.collector = ref(ct::kCollector);
  if (scene_ < 1 || scene_ > kLevelCount) return;
  const LevelInfo& info = levelInfo(scene_);
  for (int j = 1; j <= info.thresholdCount; ++j) thresholds_.push_back(info.maxCount(j));
  stages_.resize(thresholds_.size());
  for (GameObject* o : e.objects()) {
    bool finish = o->compareTag(kFinishTag), enemy = o->compareTag(kEnemyTag);
    if (!finish && !enemy) continue;
    float z = o->position().z;
    for (std::size_t j = 0; j < stages_.size(); ++j) {
      ct::Corridor c = ct::corridor(static_cast<int>(j) + 1);
      if (z >= c.zStart - 1.0f && z <= c.zEnd + 1.0f) {
        (finish ? stages_[j].bodies : stages_[j].hostiles).push_back(o);
        break;
      }
    }
  }
  // The planner's buffers at their largest for this level, so steady play never grows them.
  std::size_t most = 0, cells = 0;
  for (std::size_t j = 0; j < stages_.size(); ++j) {
    most = std::max({most, stages_[j].bodies.size(), stages_[j].hostiles.size()});
    cells = std::max(cells, static_cast<std::size_t>(cellsAcross(kCarefulCell)) *
                                static_cast<std::size_t>(cellsAlong(
                                    ct::corridor(static_cast<int>(j) + 1), kCarefulCell)));
  }
  for (auto* v : {&bodies_, &hostiles_}) v->reserve(most);
  order_.reserve(most);
  grid_.reserve(cells);
  for (auto* v : {&parent_, &queue_, &path_}) v->reserve(cells);
}

bool AutoPlayer::shownButton(Engine& e, ObjectRef ref, Vec2& centre) const {
  GameObject* o = e.resolve(ref);
  if (!o || !o->activeInHierarchy()) return false;
  auto* img = o->getComponent<Image>();
  auto* rt = o->getComponent<RectTransform>();
  if (!rt || (img && !img->shown())) return false;
  centre = rt->screenRect(e.input().screenSize()).center();
  return true;
}

bool AutoPlayer::tap(Engine& e, ObjectRef ref) {
  Vec2 at;
  if (cooldown_ > 0 || !shownButton(e, ref, at)) return false;
  if (down_) {  // the steering finger goes up first
    lift(e);
    return true;
  }
  e.input().touchDown(0, at);
  tapAt_ = at;
  tapPhase_ = 1;
  return true;
}

void AutoPlayer::lift(Engine& e) {
  if (!down_) return;
  e.input().touchUp(0, finger_);
  down_ = false;
}

void AutoPlayer::moveFinger(Engine& e, Vec2 delta) {
  if (!down_) {
    finger_ = {kAnchor.x + random_.range(-20, 20), kAnchor.y + random_.range(-20, 20)};
    e.input().touchDown(0, finger_);
    down_ = true;
    return;
  }
  Vec2 next = finger_ + delta;
  if (next.x < kSafeX0 || next.x > kSafeX1 || next.y < kSafeY0 || next.y > kSafeY1) {
    lift(e);  // out of room on the screen: lift and put the finger down again
    return;
  }
  e.input().touchMove(0, next);
  finger_ = next;
}

void AutoPlayer::beforeFrame(Engine& e) {
  if (!sceneSeen_ || e.activeSceneIndex() != scene_) {
    resetForScene(e);
    sceneSeen_ = true;
  }
  if (cooldown_ > 0) --cooldown_;
  if (tapPhase_ == 1) {
    e.input().touchUp(0, tapAt_);
    tapPhase_ = 0;
    cooldown_ = 20;
    return;
  }
  if (overlay_ && overlay_->fullScreenVisible()) {
    // The advertisement owns the screen (the window routes touches to it, not to the game):
    // after a look at it the player presses its close button.
    lift(e);
    if (adSince_ < 0) adSince_ = e.time().time;
    if (e.time().time - adSince_ > kAdLook) overlay_->closeFullScreen();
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
  const double now = e.time().time;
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
                 2.0 * e.time().deltaTime + 0.1;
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
  if (GameObject* c = e.resolve(refs_.collector)) {
    sinceCatch_ += e.time().deltaTime;
    steer(e, *c);
  }
}

namespace {

/// Cells over a corridor, each free or blocked for the collector's centre.
struct Grid {
  float x0, z0, cell;
  int nx, nz;
  std::vector<std::uint8_t>* g;
  int cellOf(float x, float z) const {
    int cx = std::clamp(static_cast<int>(std::lround((x - x0) / cell)), 0, nx - 1);
    int cz = std::clamp(static_cast<int>(std::lround((z - z0) / cell)), 0, nz - 1);
    return cz * nx + cx;
  }
  Vec2 centre(int i) const {
    return {x0 + static_cast<float>(i % nx) * cell, z0 + static_cast<float>(i / nx) * cell};
  }
  std::uint8_t& at(int i) const { return (*g)[static_cast<std::size_t>(i)]; }
  /// Blocks every cell whose centre lies within the box of half size `half` around p.
  void block(Vec2 p, float half) const {
    int r = static_cast<int>(half / cell) + 1;
    int c = cellOf(p.x, p.y), cx = c % nx, cz = c / nx;
    for (int z = std::max(0, cz - r); z <= std::min(nz - 1, cz + r); ++z)
      for (int x = std::max(0, cx - r); x <= std::min(nx - 1, cx + r); ++x) {
        Vec2 q = centre(z * nx + x);
        if (std::fabs(q.x - p.x) < half && std::fabs(q.y - p.y) < half) at(z * nx + x) = 1;
      }
  }
  bool clearLine(Vec2 a, Vec2 b) const {
    float len = std::hypot(b.x - a.x, b.y - a.y);
    int steps = static_cast<int>(len / (cell * 0.5f)) + 1;
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      if (at(cellOf(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t)) == 1) return false;
    }
    return true;
  }
};

}  // namespace

bool AutoPlayer::planTo(const void* gridPtr, Vec2 from, Vec2 goal, Vec2& aim) {
  const Grid& grid = *static_cast<const Grid*>(gridPtr);
  const int cells = grid.nx * grid.nz;
  const int start = grid.cellOf(from.x, from.y), target = grid.cellOf(goal.x, goal.y);
  if (grid.at(target) == 1) return false;
  if (grid.clearLine(from, goal)) {
    aim = goal;
    return true;
  }
  parent_.assign(static_cast<std::size_t>(cells), -1);
  queue_.clear();
  parent_[static_cast<std::size_t>(start)] = start;
  if (grid.at(start) == 1) {
    // The collector may stand clear of every body while its cell's centre does not: the way
    // out starts at the free cells next to it.
    const int sx = start % grid.nx, sz = start / grid.nx;
    for (int z = std::max(0, sz - 1); z <= std::min(grid.nz - 1, sz + 1); ++z)
      for (int x = std::max(0, sx - 1); x <= std::min(grid.nx - 1, sx + 1); ++x)
        if (int n = z * grid.nx + x; grid.at(n) == 0) {
          parent_[static_cast<std::size_t>(n)] = start;
          queue_.push_back(n);
        }
  } else {
    queue_.push_back(start);
  }
  bool found = target != start && parent_[static_cast<std::size_t>(target)] >= 0;
  for (std::size_t qi = 0; qi < queue_.size() && !found; ++qi) {
    int cell = queue_[qi], cx = cell % grid.nx, cz = cell / grid.nx;
    for (int dz = -1; dz <= 1 && !found; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        int x = cx + dx, z = cz + dz;
        if ((dx == 0 && dz == 0) || x < 0 || z < 0 || x >= grid.nx || z >= grid.nz) continue;
        int n = z * grid.nx + x;
        if (parent_[static_cast<std::size_t>(n)] >= 0 || grid.at(n) == 1) continue;
        parent_[static_cast<std::size_t>(n)] = cell;
        if (n == target) {
          found = true;
          break;
        }
        queue_.push_back(n);
      }
  }
  if (!found) return false;
  path_.clear();
  for (int c = target; c != start; c = parent_[static_cast<std::size_t>(c)]) path_.push_back(c);
  std::reverse(path_.begin(), path_.end());
  aim = grid.centre(path_.front());
  for (std::size_t i = std::min<std::size_t>(path_.size(), 24); i-- > 0;) {
    Vec2 p = i + 1 == path_.size() ? goal : grid.centre(path_[i]);
    if (grid.clearLine(from, p)) {
      aim = p;
      break;
    }
  }
  return true;
}

void AutoPlayer::steer(Engine& e, GameObject& collector) {
  const int s = std::min(advancesSeen_ + 1, static_cast<int>(stages_.size()));
  Stage& stage = stages_[static_cast<std::size_t>(s - 1)];
  const ct::Corridor cor = ct::corridor(s);
  const bool lastStage = s == static_cast<int>(stages_.size());
  const int toGo = thresholds_[static_cast<std::size_t>(s - 1)] - count_;

  hostiles_.clear();
  std::erase_if(stage.hostiles, [&](ObjectRef r) {
    GameObject* h = e.resolve(r);
    if (!h || h->removed()) return true;
    hostiles_.push_back({h->position().x, h->position().z});
    return false;
  });
  bodies_.clear();
  float half = 0.1f;
  std::erase_if(stage.bodies, [&](ObjectRef r) {
    GameObject* b = e.resolve(r);
    if (!b || b->removed()) return true;
    if (auto* c = b->getComponent<Collider>()) half = c->size.x * 0.5f;
    bodies_.push_back({b->position().x, b->position().z});
    return false;
  });
  const Vec3 cp = collector.position();
  const Vec2 from{cp.x, cp.z};
  if (bodies_.empty()) {
    lift(e);
    return;
  }
  const float h = e.time().fixedDeltaTime;
  // A drag reaches the collector at the next fixed step. Moving in a frame without one would
  // stack two frames' drags onto one step and overshoot the aim: hold still in such frames.
  const Time& time = e.time();
  const bool stepComing = time.accumulator + time.deltaTime + 1e-6 >= time.fixedDeltaTime;
  // Speeds in pixels per second, so a slow frame rate steers as far per second; the careful
  // moves also keep to a few pixels per fixed step, as only one step a frame takes the drag.
  const float dt = time.deltaTime > 0 ? time.deltaTime : 1.0f / 60.0f;
  auto drive = [&](Vec2 aim, float speed, float stepCap = 1e9f) {
    if (!stepComing && down_) return;
    Vec2 px{(aim.x - from.x) / h, (aim.y - from.y) / h};  // a pixel of drag moves h units
    for (Vec2 ho : hostiles_)
      if (std::hypot(ho.x - from.x, ho.y - from.y) < 2.5f) speed = std::min(speed, 600.0f);
    const float limit = std::min({speed, kMaxPixelsPerSecond}) * dt;
    float len = std::hypot(px.x, px.y);
    const float most = std::min(limit, stepCap);
    if (len > most) px = px * (most / len);
    moveFinger(e, px);
  };

  // Near a threshold the count must land on it exactly, with nothing left on the glide
  // path: otherwise leftovers carried into the next stage can set off its advance too.
  stalled_ = sinceCatch_ > kStall;
  if (Vec2 aim; toGo <= kCarefulCount && toGo > 0) {
    if (float speed = 0, cap = 0; careful(cor, lastStage, toGo, half, from, aim, speed, cap)) {
      drive(aim, speed, cap);
      return;
    }
  }

  // Otherwise sweep from the far end down, so the glide to the door crosses cleared ground.
  Grid grid{ct::kXMin, cor.zStart, kSweepCell, cellsAcross(kSweepCell), cellsAlong(cor, kSweepCell),
            &grid_};
  grid_.assign(static_cast<std::size_t>(grid.nx * grid.nz), 0);
  for (Vec2 ho : hostiles_) grid.block(ho, kHostileKeepOut);
  Vec2 best{};
  float bestScore = -1e9f;
  for (Vec2 b : bodies_) {
    if (grid.at(grid.cellOf(b.x, b.y)) == 1) continue;
    float score = b.y - 0.35f * std::hypot(b.x - from.x, b.y - from.y);
    if (score > bestScore) {
      bestScore = score;
      best = b;
    }
  }
  Vec2 aim;
  if (bestScore < -1e8f || !planTo(&grid, from, best, aim)) {
    lift(e);  // nothing reachable: the watchdog restarts the level
    return;
  }
  // Capped per fixed step as well: slow enough near a threshold to catch a row a step, and
  // never a big group in one step at a slow frame rate.
  drive(aim, toGo <= kSlowCount ? 300.0f : pace_, toGo <= kSlowCount ? 12.0f : 40.0f);
}

bool AutoPlayer::careful(const ct::Corridor& cor, bool lastStage, int toGo, float half, Vec2 from,
                         Vec2& aimOut, float& speedOut, float& capOut) {
  auto drive = [&](Vec2 aim, float speed, float stepCap) {
    aimOut = aim;
    speedOut = speed;
    capOut = stepCap;
  };
  const float reach = 0.7f + half;  // trigger half size plus body half size
  const Vec2 glide{ct::kXMid, cor.zEnd + ct::kGlideOffset};
  struct Option {
    float cx, topZ;
    int taken;
    float dist;
  };
  Option best{0, 0, 0, 1e9f};
  // Cells clear of every body: the way to a descent's start runs over them, so a start
  // whose cell is not clear cannot be reached.
  Grid grid{
      ct::kXMin, cor.zStart, kCarefulCell, cellsAcross(kCarefulCell), cellsAlong(cor, kCarefulCell),
      &grid_};
  grid_.assign(static_cast<std::size_t>(grid.nx * grid.nz), 0);
  for (Vec2 ho : hostiles_) grid.block(ho, kHostileKeepOut);
  for (Vec2 o : bodies_) grid.block(o, reach + kTravelMargin);
  // Candidate columns: one face of the trigger just past a high body, or centred on it.
  std::vector<std::size_t>& order = order_;
  order.resize(bodies_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::size_t top = std::min<std::size_t>(order.size(), 40);
  std::partial_sort(order.begin(), order.begin() + static_cast<long>(top), order.end(),
                    [&](std::size_t a, std::size_t b) { return bodies_[a].y > bodies_[b].y; });
  for (std::size_t oi = 0; oi < top; ++oi) {
    const Vec2 b = bodies_[order[oi]];
    for (float off : {-0.65f, 0.0f, 0.65f}) {
      float cx = std::clamp(b.x + off, ct::kXMin, ct::kXMax);
      // The highest bodies under the column are the first the descending trigger touches.
      float topZ = -1e9f;
      for (Vec2 o : bodies_)
        if (std::fabs(o.x - cx) < reach) topZ = std::max(topZ, o.y);
      int taken = 0;
      for (Vec2 o : bodies_)
        if (std::fabs(o.x - cx) < reach && o.y >= topZ - 0.03f) ++taken;
      if (taken > toGo - (toGo > 1 ? 1 : 0) || (toGo == 1 && taken != 1)) continue;
      // Where the descent starts must be clear of every body, and of hostile ones.
      Vec2 p{cx, topZ + reach + 0.25f};
      if (p.y > cor.zEnd) continue;
      bool ok = true;
      for (Vec2 o : bodies_)
        if (std::fabs(o.x - p.x) < reach + kTravelMargin &&
            std::fabs(o.y - p.y) < reach + kTravelMargin)
          ok = false;
      for (Vec2 ho : hostiles_)
        if (std::fabs(ho.x - p.x) < kHostileKeepOut &&
            std::fabs(ho.y - p.y) < kHostileKeepOut + 0.4f)
          ok = false;
      if (!ok || grid.at(grid.cellOf(p.x, p.y)) == 1) continue;
      if (toGo == taken) {
        // The last catch of a stage must take no more than these: no other body lies just
        // beyond the trigger's reach or a little lower, where a round body's edge or a step
        // off the column would reach it first or with them.
        int near = 0;
        for (Vec2 o : bodies_)
          if (std::fabs(o.x - cx) < reach + 0.06f && o.y >= topZ - 0.15f) ++near;
        if (near != taken) continue;
        // And the glide from there must touch nothing.
        Vec2 c{cx, topZ + reach - 0.02f};
        float len = std::hypot(glide.x - c.x, glide.y - c.y);
        int steps = static_cast<int>(len / 0.05f) + 1;
        for (int i = 1; i <= steps && ok && !lastStage; ++i) {
          float t = static_cast<float>(i) / static_cast<float>(steps);
          Vec2 q{c.x + (glide.x - c.x) * t, c.y + (glide.y - c.y) * t};
          for (Vec2 o : bodies_) {
            if (std::fabs(o.x - cx) < reach && o.y >= topZ - 0.03f) continue;  // caught first
            if (std::fabs(o.x - q.x) < reach + 0.02f && std::fabs(o.y - q.y) < reach + 0.02f) {
              ok = false;
              break;
            }
          }
        }
        if (!ok) continue;
      }
      float dist = std::hypot(p.x - from.x, p.y - from.y);
      if (taken > best.taken || (taken == best.taken && dist < best.dist))
        best = {cx, topZ, taken, dist};
    }
  }
  if (stalled_) {
    // No catch for a while (boxed in, say, in the pocket of a picture's corner): take the
    // nearest body the straight way. Going past the threshold by a few is harmless, as a
    // stage's surplus never reaches the next stage's quota.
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
    if (near >= 0) {
      // Off the body's centre, away from its nearest neighbour along the axis that parts them
      // most: the trigger takes it alone where it can.
      const Vec2 b = bodies_[static_cast<std::size_t>(near)];
      Vec2 aim = b, n{1e9f, 1e9f};
      for (Vec2 o : bodies_)
        if ((o.x != b.x || o.y != b.y) &&
            std::hypot(o.x - b.x, o.y - b.y) < std::hypot(n.x - b.x, n.y - b.y))
          n = o;
      const float shift = std::min(0.6f, reach - 0.05f);
      if (n.x < 1e8f) {
        if (std::fabs(n.x - b.x) > std::fabs(n.y - b.y))
          aim.x = std::clamp(b.x + (b.x > n.x ? shift : -shift), ct::kXMin, ct::kXMax);
        else
          aim.y = std::clamp(b.y + (b.y > n.y ? shift : -shift), cor.zStart, cor.zEnd);
      }
      drive(aim, 180.0f, 3.0f);
      return true;
    }
  }
  if (best.taken == 0) return false;
  const float startZ = best.topZ + reach + 0.25f;
  if (std::fabs(from.x - best.cx) < 0.02f && from.y <= startZ + 0.05f && from.y > best.topZ) {
    drive({best.cx, from.y - 0.02f}, 60.0f, 1.0f);  // descend a finger's pixel at a time
    return true;
  }
  // Too close to a body to plan among them (just after a catch): first step back to where
  // the nearest body is farthest, a pixel or two at a time. The planner starts from the
  // collector's cell, so stepping back goes on until that cell is free as well.
  auto clearance = [&](Vec2 p) {
    float d = 1e9f;
    for (Vec2 o : bodies_) d = std::min(d, std::max(std::fabs(o.x - p.x), std::fabs(o.y - p.y)));
    return d;
  };
  if (clearance(from) < reach + kTravelMargin || grid.at(grid.cellOf(from.x, from.y)) == 1) {
    // Between two bodies the clearance can stay level along a slot: a step that keeps it and
    // comes nearer the descent's start leads out of the slot.
    const Vec2 goal{best.cx, startZ};
    auto toGoal = [&](Vec2 q) { return std::hypot(goal.x - q.x, goal.y - q.y); };
    Vec2 bestStep = from;
    float bestClear = clearance(from), bestDist = toGoal(from);
    for (int i = 0; i < 8; ++i) {
      float a = static_cast<float>(i) * 0.785398f;
      Vec2 q{std::clamp(from.x + 0.06f * std::cos(a), ct::kXMin, ct::kXMax),
             std::clamp(from.y + 0.06f * std::sin(a), cor.zStart, cor.zEnd)};
      float c = clearance(q), d = toGoal(q);
      if (c > bestClear + 1e-4f || (c >= bestClear - 1e-4f && d < bestDist)) {
        bestClear = std::max(c, bestClear);
        bestDist = d;
        bestStep = q;
      }
    }
    if (bestStep.x != from.x || bestStep.y != from.y) {
      drive(bestStep, 180.0f, 3.0f);
      return true;
    }
  }
  // Travel there without touching a body.
  Vec2 aim;
  if (!planTo(&grid, from, {best.cx, startZ}, aim)) return false;
  float d = std::hypot(aim.x - from.x, aim.y - from.y);
  drive(aim, d < 0.3f ? 240.0f : 720.0f, d < 0.3f ? 4.0f : 40.0f);
  return true;
}

}  // namespace corral
