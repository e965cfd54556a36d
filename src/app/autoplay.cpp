#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "content/level_layout.h"
#include "content/level_scene.h"
#include "content/scene_names.h"
#include "level/level_table.h"
#include "platform/ui.h"

namespace corral {
namespace {

namespace ct = content;

constexpr float kCell = 0.2f;
// The collector swallows what its trigger box touches: a hostile body within this box
// around the collector's centre (half trigger plus half body, plus a margin) is too close.
constexpr float kHostileKeepOut = 0.7f + 0.25f + 0.3f;
constexpr Vec2 kAnchor{360, 330};  // where the finger goes down: no button lies there
constexpr float kSafeX0 = 30, kSafeX1 = 690, kSafeY0 = 30, kSafeY1 = 1250;
constexpr double kWatchdog = 15.0;  // seconds without a catch before restarting the level

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

AutoPlayer::AutoPlayer(std::uint64_t seed, const AdOverlay* overlay)
    : overlay_(overlay), random_(seed ^ 0x5eedf00dULL) {}

void AutoPlayer::onEvent(double time, std::uint64_t, const Event& ev) {
  switch (ev.kind) {
    case EventKind::SceneLoad: sceneSeen_ = false; break;
    case EventKind::Log:
      if (startsWith(ev.a, "Counter...")) {
        count_ = std::atoi(std::string(ev.a.substr(10)).c_str());
        lastCatch_ = time;
      } else if (startsWith(ev.a, "You Win...")) {
        won_ = true;
      }
      break;
    default: break;
  }
}

void AutoPlayer::resetForScene(Engine& e) {
  lift(e);
  scene_ = e.activeSceneIndex();
  count_ = 0;
  won_ = false;
  advancesSeen_ = 0;
  waitUntil_ = e.time().time + 0.3;
  lastCatch_ = e.time().time;
  tapPhase_ = 0;
  cooldown_ = 10;
  pace_ = 20.0f + 10.0f * random_.value();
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
    bool finish = o->compareTag(ct::kFinishTag), enemy = o->compareTag(ct::kEnemyTag);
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
  if (overlay_ && overlay_->fullScreenVisible()) {  // wait until the advertisement is gone
    lift(e);
    return;
  }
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
    waitUntil_ = now + 2.0 + std::max(timing.lerpTime - 2.0f, 0.0f) + timing.groundTime + 0.4;
    lastCatch_ = waitUntil_;
    lift(e);
    return;
  }
  if (now < waitUntil_) {
    lift(e);
    return;
  }
  if (now - lastCatch_ > kWatchdog) {  // out of bodies within reach: start over
    if (tap(e, refs_.restartButton)) lastCatch_ = now;
    return;
  }
  if (GameObject* c = e.resolve(refs_.collector)) steer(e, *c);
}

void AutoPlayer::steer(Engine& e, GameObject& collector) {
  const int s = std::min(advancesSeen_ + 1, static_cast<int>(stages_.size()));
  Stage& stage = stages_[static_cast<std::size_t>(s - 1)];
  const ct::Corridor cor = ct::corridor(s);
  const int nx = static_cast<int>(std::ceil((ct::kXMax - ct::kXMin) / kCell)) + 1;
  const int nz = static_cast<int>(std::ceil((cor.zEnd - cor.zStart) / kCell)) + 1;
  const int cells = nx * nz;
  auto cellOf = [&](float x, float z) {
    int cx = std::clamp(static_cast<int>(std::lround((x - ct::kXMin) / kCell)), 0, nx - 1);
    int cz = std::clamp(static_cast<int>(std::lround((z - cor.zStart) / kCell)), 0, nz - 1);
    return cz * nx + cx;
  };
  auto centreOf = [&](int cell) {
    return Vec2{ct::kXMin + static_cast<float>(cell % nx) * kCell,
                cor.zStart + static_cast<float>(cell / nx) * kCell};
  };

  enum : std::uint8_t { kFree = 0, kBlocked = 1, kBody = 2 };
  grid_.assign(static_cast<std::size_t>(cells), kFree);
  std::vector<Vec2> hostiles;
  std::erase_if(stage.hostiles, [&](ObjectRef r) {
    GameObject* h = e.resolve(r);
    if (!h || h->removed()) return true;
    hostiles.push_back({h->position().x, h->position().z});
    return false;
  });
  for (Vec2 h : hostiles)
    for (int cell = 0; cell < cells; ++cell) {
      Vec2 p = centreOf(cell);
      if (std::fabs(p.x - h.x) < kHostileKeepOut && std::fabs(p.y - h.y) < kHostileKeepOut)
        grid_[static_cast<std::size_t>(cell)] = kBlocked;
    }
  int remaining = 0;
  std::erase_if(stage.bodies, [&](ObjectRef r) {
    GameObject* b = e.resolve(r);
    if (!b || b->removed()) return true;
    Vec3 p = b->position();
    // Within the corridor's reach only; something fallen off the field is not chased.
    if (p.y < -1.0f) return false;
    int cell = cellOf(p.x, p.z);
    if (grid_[static_cast<std::size_t>(cell)] == kFree) grid_[static_cast<std::size_t>(cell)] = kBody;
    ++remaining;
    return false;
  });
  const Vec3 cp = collector.position();
  if (remaining == 0) {
    lift(e);
    return;
  }

  // Breadth-first search from the collector to the nearest cell holding a body.
  const int start = cellOf(cp.x, cp.z);
  parent_.assign(static_cast<std::size_t>(cells), -1);
  queue_.clear();
  queue_.push_back(start);
  parent_[static_cast<std::size_t>(start)] = start;
  int target = -1;
  for (std::size_t qi = 0; qi < queue_.size() && target < 0; ++qi) {
    int cell = queue_[qi];
    int cx = cell % nx, cz = cell / nx;
    for (int dz = -1; dz <= 1 && target < 0; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        int x = cx + dx, z = cz + dz;
        if ((dx == 0 && dz == 0) || x < 0 || z < 0 || x >= nx || z >= nz) continue;
        int n = z * nx + x;
        auto& g = grid_[static_cast<std::size_t>(n)];
        if (parent_[static_cast<std::size_t>(n)] >= 0 || g == kBlocked) continue;
        parent_[static_cast<std::size_t>(n)] = cell;
        if (g == kBody) {
          target = n;
          break;
        }
        queue_.push_back(n);
      }
  }
  if (target < 0) {  // nothing reachable: wait for the watchdog
    lift(e);
    return;
  }
  // Aim at the farthest cell of the path that can be reached in a straight line.
  path_.clear();
  for (int c = target; c != start; c = parent_[static_cast<std::size_t>(c)]) path_.push_back(c);
  std::reverse(path_.begin(), path_.end());
  auto clearLine = [&](Vec2 a, Vec2 b) {
    float len = std::hypot(b.x - a.x, b.y - a.y);
    int steps = static_cast<int>(len / (kCell * 0.5f)) + 1;
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      if (grid_[static_cast<std::size_t>(cellOf(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t))] == kBlocked)
        return false;
    }
    return true;
  };
  const Vec2 from{cp.x, cp.z};
  Vec2 aim = centreOf(path_.front());
  for (std::size_t i = std::min<std::size_t>(path_.size(), 16); i-- > 0;) {
    Vec2 p = centreOf(path_[i]);
    if (clearLine(from, p)) {
      aim = p;
      break;
    }
  }
  Vec2 d{aim.x - from.x, aim.y - from.y};
  const float h = e.time().fixedDeltaTime;
  Vec2 px{d.x / h, d.y / h};  // every pixel of drag moves the collector h world units
  float limit = pace_;
  for (Vec2 ho : hostiles)
    if (std::hypot(ho.x - from.x, ho.y - from.y) < 2.5f) limit = std::min(limit, 10.0f);
  float len = std::hypot(px.x, px.y);
  if (len > limit) px = px * (limit / len);
  moveFinger(e, px);
}

}  // namespace corral
