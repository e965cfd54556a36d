// The engine's body index against a brute-force check of every body, through a long run of
// the moves a game makes: objects and their parents moved and turned, bodies reparented,
// resized, offset, removed, added, flung far off, grown larger than a cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_registry.h"

namespace corral {
namespace {

// A convex view: planes (n, d) with n·p + d >= 0 inside, as a camera's frustum is.
struct View {
  // An empty list sees everything, since all_of holds for no planes.
  std::vector<std::array<float, 4>> planes;
  // The signed distance of v from the plane, positive inside, as long as the normal has length 1.
  // The radius comparison in seesSphere depends on that.
  float at(const std::array<float, 4>& p, Vec3 v) const {
    return p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3];
  }
  // Rejects a sphere only when it lies wholly behind a single plane, so one just outside a corner
  // can still pass. The index and the brute force share this test and must agree even there.
  bool seesSphere(Vec3 c, float r) const {
    return std::all_of(planes.begin(), planes.end(), [&](const auto& p) { return at(p, c) >= -r; });
  }
  // Tests the box corner farthest along each normal: for plane (1, 0, 0, -5) and x from 2 to 4,
  // that corner gives 4 - 5 = -1 and the box is out. A box enclosing a seen sphere is never
  // rejected, because its far corner reaches at least as far as the sphere does.
  bool seesBox(Vec3 lo, Vec3 hi) const {
    return std::all_of(planes.begin(), planes.end(), [&](const auto& p) {
      return at(p, {p[0] >= 0 ? hi.x : lo.x, p[1] >= 0 ? hi.y : lo.y, p[2] >= 0 ? hi.z : lo.z}) >=
             0;
    });
  }
};

View randomView(Random& r) {
  View v;
  const Vec3 eye{r.range(-30, 30), r.range(0, 20), r.range(-120, 120)};
  // Between one and six planes: even a value of 1 gives 1 + 5.
  const int n = 1 + static_cast<int>(r.value() * 5.99f);
  for (int i = 0; i < n; ++i) {
    Vec3 dir{r.range(-1, 1), r.range(-1, 1), r.range(-1, 1)};
    const float len = length(dir);
    // A near-zero direction can't be scaled to length 1, so its plane is dropped and the view has
    // one fewer.
    if (len < 1e-3f) continue;
    dir = dir * (1.0f / len);
    // The eye's own distance from the plane comes out as the random slack, so it is at most 5
    // outside and usually well inside.
    v.planes.push_back({dir.x, dir.y, dir.z, -dot(dir, eye) + r.range(-5, 40)});
  }
  return v;
}

Vec3 randomPoint(Random& r) { return {r.range(-40, 40), r.range(-5, 10), r.range(-150, 150)}; }
Quat randomTurn(Random& r) {
  return Quat::euler(r.range(-180, 180), r.range(-180, 180), r.range(-180, 180));
}

// The factor 0.999 keeps the index below the size even for a value of 1: 400 objects give 399.6,
// cut to 399. An empty list gives null.
GameObject* pick(Random& r, const std::vector<GameObject*>& from) {
  return from.empty()
             ? nullptr
             : from[static_cast<std::size_t>(r.value() * 0.999f * static_cast<float>(from.size()))];
}

// Destroyed objects stay listed until the frame removes them, so they are filtered out before a
// move is applied.
std::vector<GameObject*> live(Engine& e) {
  std::vector<GameObject*> out;
  for (GameObject* o : e.scenes().objects())
    if (!o->removed()) out.push_back(o);
  return out;
}

MeshRenderer& addBody(GameObject& o, Random& r) {
  auto& m = o.addComponent<MeshRenderer>();
  m.setSize({r.range(0.1f, 3), r.range(0.1f, 3), r.range(0.1f, 3)});
  if (r.value() < 0.3f) m.setOffset({r.range(-2, 2), r.range(-2, 2), r.range(-2, 2)});
  return m;
}

void build(Engine& e, Random& r, int count) {
  for (int i = 0; i < count; ++i) {
    // The live list is read again for each object, so a parent may be one made a moment ago and
    // chains of several levels arise.
    GameObject* parent = r.value() < 0.3f ? pick(r, live(e)) : nullptr;
    GameObject& o = e.scenes().createObject("Body", parent);
    if (parent) {
      o.setLocalPosition({r.range(-3, 3), r.range(-3, 3), r.range(-3, 3)});
    } else {
      o.setPosition(randomPoint(r));
    }
    // Some objects stay without a body, so bare parents carry bodies too.
    if (r.value() < 0.85f) addBody(o, r);
  }
}

// What the index must find: every body whose bound, worked out now, the view sees.
std::set<const MeshRenderer*> bruteForce(Engine& e, const View& v) {
  std::set<const MeshRenderer*> out;
  for (GameObject* o : e.scenes().objects())
    for (const auto& c : o->components())
      if (&c->classInfo() == &MeshRenderer::staticInfo()) {
        // The class check above makes the cast valid. A stale bound kept by the index shows up as
        // a difference from this fresh one.
        const auto b = BodyIndex::boundOf(static_cast<const MeshRenderer&>(*c));
        if (v.seesSphere(b.centre, b.radius)) out.insert(static_cast<const MeshRenderer*>(c.get()));
      }
  return out;
}

TEST(BodyIndex, FindsWhatABruteForceCheckFindsThroughAGamesMoves) {
  // One generator drives the scene, the moves and the views, so a seed replays the same run.
  for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Random r(seed);
    Engine e;
    e.scenes().setScenes({{"Field", [&r](Engine& en) { build(en, r, 400); }}});
    ASSERT_TRUE(e.loadSceneNow(0));
    for (int round = 0; round < 150; ++round) {
      for (int op = 0; op < 12; ++op) {
        // Rebuilt for every move, because the one before may have destroyed or spawned objects.
        std::vector<GameObject*> all = live(e);
        if (all.empty()) break;
        GameObject& o = *pick(r, all);
        auto* m = o.getComponent<MeshRenderer>();
        // Cuts to 0 through 9, the last of which falls to default.
        switch (static_cast<int>(r.value() * 9.99f)) {
          case 0:
            o.setPosition(randomPoint(r));
            break;
          case 1:
            o.setRotation(randomTurn(r));
            break;
          case 2:
            o.setLocalPosition(o.localPosition() + Vec3{r.range(-1, 1), 0, r.range(-9, 9)});
            break;
          case 3:
            o.setParent(r.value() < 0.5f ? nullptr : pick(r, all));
            break;
          case 4:
            if (m)
              m->setSize({r.range(0.1f, 4), r.range(0.1f, 4), r.value() < 0.1f ? 60.0f : 1.0f});
            break;
          case 5:
            if (m) m->setOffset({r.range(-12, 12), 0, r.range(-12, 12)});
            break;
          case 6:
            e.scenes().destroy(o);
            break;  // its children with it
          case 7:
            e.scenes().spawn([&r](Engine& en) { build(en, r, 3); });
            break;
          case 8:
            // Keeps an object to one renderer at most.
            if (!m) addBody(o, r);
            break;
          default:
            // At 3e7 neighbouring floats are 2 apart, so small sizes and offsets are lost in
            // rounding there.
            o.setPosition({r.value() < 0.5f ? 3e7f : -3e7f, 0, r.range(-1e7f, 1e7f)});
            break;  // flung
        }
      }
      e.frame(1.0f / 60);  // removals happen here
      for (int k = 0; k < 3; ++k) {
        const View v = randomView(r);
        std::set<const MeshRenderer*> found;
        // The query returns how many bodies it did not visit, which is checked against the full
        // count below.
        const std::size_t left =
            e.scenes().bodies().query([&](Vec3 lo, Vec3 hi) { return v.seesBox(lo, hi); },
                                      [&](Vec3 c, float rad) { return v.seesSphere(c, rad); },
                                      [&](const MeshRenderer& m, const BodyIndex::Bound&) {
                                        // The set would hide a second visit to the same body, so
                                        // the insert itself is checked.
                                        EXPECT_TRUE(found.insert(&m).second) << "visited twice";
                                      });
        const std::set<const MeshRenderer*> want = bruteForce(e, v);
        ASSERT_EQ(found, want) << "round " << round;
        std::size_t bodies = 0;
        for (GameObject* o : e.scenes().objects())
          for (const auto& c : o->components())
            bodies += &c->classInfo() == &MeshRenderer::staticInfo() ? 1 : 0;
        // Catches a leftover or lost entry that lies outside all three views and so escapes the
        // comparison above.
        ASSERT_EQ(e.scenes().bodies().size(), bodies);
        EXPECT_EQ(left, bodies - found.size());
      }
    }
  }
}

TEST(BodyIndex, ASceneLoadStartsItOver) {
  Random r(7);
  Engine e;
  e.scenes().setScenes({{"Big", [&r](Engine& en) { build(en, r, 300); }},
                        {"Small", [&r](Engine& en) { build(en, r, 5); }}});
  ASSERT_TRUE(e.loadSceneNow(0));
  // About 255 of the 300 objects get a body, so 200 leaves room for chance.
  EXPECT_GT(e.scenes().bodies().size(), 200u);
  ASSERT_TRUE(e.loadSceneNow(1));
  std::size_t bodies = 0;
  // Counting objects is enough here, since build gives each at most one renderer.
  for (GameObject* o : e.scenes().objects()) bodies += o->getComponent<MeshRenderer>() ? 1 : 0;
  EXPECT_EQ(e.scenes().bodies().size(), bodies);
  std::size_t found = 0;
  // Both tests accept everything, so any body left from the big scene would be visited and
  // counted.
  e.scenes().bodies().query([](Vec3, Vec3) { return true; }, [](Vec3, float) { return true; },
                            [&](const MeshRenderer&, const BodyIndex::Bound&) { ++found; });
  EXPECT_EQ(found, bodies);
}

}  // namespace
}  // namespace corral
