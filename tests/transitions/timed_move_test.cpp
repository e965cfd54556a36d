// The timed move shared by the four transition classes: target lookup by marker name, the
// factor sequence, and what stands when several moves write one object.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/calls.h"
#include "platform/scene_registry.h"
#include "transitions/camera_follow_script.h"
#include "transitions/door_lerping.h"
#include "transitions/player_ground_change.h"
#include "transitions/player_lerping.h"
#include "transitions_fixture.h"

namespace corral::test {
namespace {

// The names the other folders and the scenes use, written out here on purpose.
template <class T>
struct Names;
template <>
struct Names<PlayerLerping> {
  static constexpr const char* marker = "PlayerLerpPosition";
  static constexpr const char* routine = "LerpPlayer";
  static void setDuration(PlayerLerping& c, float d) { c.lerpTime = d; }
};
template <>
struct Names<playerGroundChange> {
  static constexpr const char* marker = "GroundChangePosition";
  static constexpr const char* routine = "MovePlayer";
  static void setDuration(playerGroundChange& c, float d) { c.time = d; }
};
template <>
struct Names<CameraFollowScript> {
  static constexpr const char* marker = "CameraPosition";
  static constexpr const char* routine = "MoveCamera";
  static void setDuration(CameraFollowScript& c, float d) { c.time = d; }
};
template <>
struct Names<DoorLerping> {
  static constexpr const char* marker = "DoorLerpPosition";
  static constexpr const char* routine = "OpenDoor";
  static void setDuration(DoorLerping& c, float d) { c.time = d; }
};

template <class T>
class TimedMoveTest : public Stage {
 protected:
  using N = Names<T>;
  T& mover(Vec3 pos, float duration) {
    T& c = place("Mover", pos).template addComponent<T>();
    N::setDuration(c, duration);
    return c;
  }
  bool startByName(T& c, int k) {
    return e.calls().startRoutine(c, std::string(N::routine) + std::to_string(k));
  }
};

using MoverClasses =
    ::testing::Types<PlayerLerping, playerGroundChange, CameraFollowScript, DoorLerping>;
TYPED_TEST_SUITE(TimedMoveTest, MoverClasses);

TYPED_TEST(TimedMoveTest, SlotKTakesMarkerBaseNameFollowedByKMinusOneAtStartUp) {
  const std::string base = TestFixture::N::marker;
  GameObject& m1 = this->place(base, {4, 0, 0});
  GameObject& m2 = this->place(base + "1", {0, 8, 0});
  GameObject& m3 = this->place(base + "2", {0, 0, 12});
  this->place(base + "19", {-4, 4, 4});
  this->place(base + "20", {100, 100, 100});  // no slot 21: never sought
  struct Row {
    int k;
    Vec3 target;
  };
  const std::vector<Row> rows = {{1, {4, 0, 0}}, {2, {0, 8, 0}},  {3, {0, 0, 12}},
                                 {4, {0, 0, 0}}, {19, {0, 0, 0}}, {20, {-4, 4, 4}}};
  std::vector<TypeParam*> movers;
  for (std::size_t i = 0; i < rows.size(); ++i) movers.push_back(&this->mover({2, 2, 2}, 1.0f));
  this->begin();

  // Later changes to the markers do not reach the slots.
  m1.setPosition({50, 50, 50});
  m3.setPosition({50, 50, 50});
  this->e.scenes().destroy(m2);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(movers[i]->slot(rows[i].k), rows[i].target) << "slot " << rows[i].k;
    ASSERT_TRUE(this->startByName(*movers[i], rows[i].k));
  }
  this->e.frame(kFrame);
  this->e.frame(kFrame);
  for (std::size_t i = 0; i < rows.size(); ++i)
    expectNear(movers[i]->gameObject().position(), lerp({2, 2, 2}, rows[i].target, 0.5f),
               "routine " + std::to_string(rows[i].k));
  EXPECT_FALSE(this->startByName(*movers[0], 21));
  EXPECT_FALSE(this->startByName(*movers[0], 0));
}

TYPED_TEST(TimedMoveTest, WritesFactorsBelowOneFromItsStartAndEndsWithoutWriting) {
  struct Row {
    float duration;
    std::vector<float> factors;
  };
  const std::vector<Row> rows = {
      {1.0f, {0, 0.25f, 0.5f, 0.75f}},
      {0.5f, {0, 0.5f}},
      {2.0f, {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f}},
      {0.0f, {0}},  // infinite factor at the second step: the object never moves
  };
  const Vec3 start{8, -4, 2};
  const Vec3 target{0, 4, 10};
  const Vec3 elsewhere{-30, -30, -30};  // where something else puts the object between steps
  for (const Row& r : rows) {
    const std::string where = "duration " + std::to_string(r.duration);
    this->place(TestFixture::N::marker, target);
    TypeParam& c = this->mover(start, r.duration);
    this->begin();
    ASSERT_TRUE(this->startByName(c, 1));
    EXPECT_EQ(c.gameObject().position(), start) << where;  // the first write leaves it in place
    for (std::size_t i = 1; i <= r.factors.size(); ++i) {
      c.gameObject().setPosition(elsewhere);
      this->e.frame(kFrame);
      const Vec3 want = i < r.factors.size() ? lerp(start, target, r.factors[i]) : elsewhere;
      expectNear(c.gameObject().position(), want, where + ", step " + std::to_string(i));
    }
    EXPECT_EQ(this->e.calls().runningRoutines(), 0u) << where;
    for (GameObject* o : this->e.scenes().objects()) this->e.scenes().destroy(*o);
    this->e.frame(kFrame);
  }
}

TYPED_TEST(TimedMoveTest, DurationIsReadAtEveryStep) {
  this->place(TestFixture::N::marker, {16, 0, 0});
  TypeParam& c = this->mover({0, 0, 0}, 1.0f);
  this->begin();
  this->startByName(c, 1);
  this->e.frame(kFrame);  // 0.25
  TestFixture::N::setDuration(c, 0.5f);
  this->e.frame(kFrame);  // 0.25 + 0.5
  EXPECT_EQ(c.gameObject().position(), (Vec3{12, 0, 0}));
  this->e.frame(kFrame);
  EXPECT_EQ(this->e.calls().runningRoutines(), 0u);
}

using MarkerLookup = Stage;

// Each slot takes what a search by its marker's name would find: the first object of that
// exact name in creation order that is live and active in the hierarchy. Names that only
// look alike reach no slot.
TEST_F(MarkerLookup, EachSlotTakesTheFirstLiveActiveObjectOfItsExactName) {
  place("Mark4", {1, 0, 0}).setActive(false);  // inactive itself
  GameObject& shut = place("Shut", {});
  shut.setActive(false);
  place("Mark5", {2, 0, 0}).setParent(&shut);     // inactive through its parent
  e.scenes().destroy(place("Mark6", {3, 0, 0}));  // marked for removal
  place("Mark7", {4, 0, 0}).setActive(false);     // slot 8 has no active marker at all
  for (const char* lookalike :
       {"Mark0", "Mark01", "Mark010", "Mark20", "Mark100", "Mark1x", "Mark-1", "Mark 1", "Mar",
        "Mar1", "xMark", "xMark2", "mark", "MarkMark"})
    place(lookalike, {99, 99, 99});
  place("Mark", {5, 0, 0});
  place("Mark", {6, 0, 0});  // a later namesake: the first one wins
  place("Mark4", {7, 0, 0});
  place("Mark5", {8, 0, 0});
  place("Mark6", {9, 0, 0});
  place("Mark9", {10, 0, 0});
  place("Mark19", {11, 0, 0});
  place("Mark9", {12, 0, 0});
  place("Mark19", {13, 0, 0});

  TargetSlots slots;
  slots.fill({-1, -1, -1});  // a slot without a marker keeps what it held
  lookupTargets(e.scenes(), "Mark", slots);
  const std::vector<std::pair<int, Vec3>> want = {
      {1, {5, 0, 0}},    {5, {7, 0, 0}},   {6, {8, 0, 0}},  {7, {9, 0, 0}},
      {8, {-1, -1, -1}}, {10, {10, 0, 0}}, {20, {11, 0, 0}}};
  TargetSlots expected;
  expected.fill({-1, -1, -1});
  for (const auto& [k, pos] : want) expected[static_cast<std::size_t>(k - 1)] = pos;
  for (int k = 1; k <= kTargetSlots; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    EXPECT_EQ(slots[i], expected[i]) << "slot " << k;
    const GameObject* byName = e.scenes().find(markerName("Mark", k));
    const Vec3 found = byName ? byName->position() : Vec3{-1, -1, -1};
    EXPECT_EQ(slots[i], found) << "slot " << k;
  }
}

using TimedMoveOverlap = Stage;

TEST_F(TimedMoveOverlap, ASecondStartOfOneRoutineRunsBesideTheFirstFromWhereTheObjectIs) {
  place("PlayerLerpPosition", {16, 0, 0});
  auto& lerp1 = place("Collector", {0, 0, 0}).addComponent<PlayerLerping>();
  lerp1.lerpTime = 1.0f;
  begin();
  e.calls().startRoutine(lerp1, "LerpPlayer1");
  e.frame(kFrame);  // first instance at 4
  e.calls().startRoutine(lerp1, "LerpPlayer1");
  EXPECT_EQ(lerp1.gameObject().position(), (Vec3{4, 0, 0}));
  EXPECT_EQ(e.calls().runningRoutines(), 2u);
  // Both write each frame; the one started later steps later, so its write stands.
  const std::vector<float> want = {7, 10, 13, 13};  // 4 + 12 * 0.25, 0.5, 0.75; then it is done
  for (std::size_t i = 0; i < want.size(); ++i) {
    e.frame(kFrame);
    EXPECT_EQ(lerp1.gameObject().position().x, want[i]) << "frame " << i;
  }
  EXPECT_EQ(e.calls().runningRoutines(), 0u);
}

TEST_F(TimedMoveOverlap, GroundChangeDuringAGlideWritesLastUntilItEndsThenTheGlideStandsAgain) {
  place("PlayerLerpPosition", {0, 0, 16});
  place("GroundChangePosition", {16, 0, 0});
  GameObject& collector = place("Collector", {0, 0, 0});
  auto& glide = collector.addComponent<PlayerLerping>();
  auto& ground = collector.addComponent<playerGroundChange>();
  glide.lerpTime = 2.0f;
  ground.time = 0.5f;
  begin();
  e.calls().startRoutine(glide, "LerpPlayer1");
  e.frame(kFrame);                                // glide at z 2
  e.calls().startRoutine(ground, "MovePlayer1");  // starts from (0, 0, 2)
  EXPECT_EQ(collector.position(), (Vec3{0, 0, 2}));
  struct Row {
    Vec3 pos;
    const char* who;
  };
  const std::vector<Row> rows = {
      {{8, 0, 1}, "ground change at 0.5 over the glide at 0.25"},
      {{0, 0, 6}, "ground change ended without writing: glide at 0.375"},
      {{0, 0, 8}, "glide at 0.5"},
  };
  for (const Row& r : rows) {
    e.frame(kFrame);
    expectNear(collector.position(), r.pos, r.who);
  }
}

// With a frame time of 0.25 s and both durations 1: the ground change starts a camera move on
// each of its four writing steps. Each camera move starts where the camera stands. The first
// one steps before the ground change (it entered the running list first); each later one
// steps after it and after the older ones, so the one started in the previous frame writes last.
TEST_F(TimedMoveOverlap,
       GroundChangeStartsOneCameraMoveBeforeEachWriteAndTheLatestOldOneWritesLast) {
  struct Row {
    const char* name;
    float groundTime;
    bool follow;
    std::vector<int> starts;        // "MoveCamera3" starts: in the start call, then per frame
    std::vector<float> collectorX;  // after the start call, then per frame
    std::vector<float> cameraX;     // likewise
  };
  const std::vector<Row> rows = {
      {"time 1",
       1.0f,
       true,
       {1, 1, 1, 1, 0, 0, 0, 0},
       {0, 4, 8, 12, 12, 12, 12, 12},
       {0, 4, 7, 10, 13, 14, 15, 15}},
      {"no camera follow",
       1.0f,
       false,
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0, 4, 8, 12, 12, 12, 12, 12},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"time 0",
       0.0f,
       true,
       {1, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0, 4, 8, 12, 12, 12, 12, 12}},
  };
  for (const Row& r : rows) {
    trace.entries.clear();
    place("GroundChangePosition2", {16, 0, 0});
    place("CameraPosition2", {16, 0, 0});
    place("GroundChangePosition", {-50, 0, 0});  // other slots are not used
    place("CameraPosition", {-50, 0, 0});
    GameObject& collector = place("Collector", {0, 0, 0});
    GameObject& camera = place("Camera", {0, 0, 0});
    auto& ground = collector.addComponent<playerGroundChange>();
    auto& follow = camera.addComponent<CameraFollowScript>();
    ground.time = r.groundTime;
    follow.time = 1.0f;
    if (r.follow) ground.cameraFollow = follow;
    begin();
    ASSERT_TRUE(e.calls().startRoutine(ground, "MovePlayer3"));
    for (std::size_t i = 0; i < r.starts.size(); ++i) {
      if (i > 0) e.frame(kFrame);
      const std::string where = std::string(r.name) + ", frame " + std::to_string(i);
      EXPECT_EQ(trace.take("MoveCamera3"), r.starts[i]) << where;
      EXPECT_EQ(collector.position(), (Vec3{r.collectorX[i], 0, 0})) << where;
      EXPECT_EQ(camera.position(), (Vec3{r.cameraX[i], 0, 0})) << where;
    }
    EXPECT_EQ(e.calls().runningRoutines(), 0u) << r.name;
    for (GameObject* o : e.scenes().objects()) e.scenes().destroy(*o);
    e.frame(kFrame);
  }
}

TEST_F(TimedMoveOverlap, DoorsShareTheTargetsAndEachOpensAtItsOwnSpeed) {
  place("DoorLerpPosition", {0, 8, 0});
  place("DoorLerpPosition1", {0, 16, 0});
  place("DoorLerpPosition2", {16, 0, 0});
  auto door = [&](const char* name, float time) -> DoorLerping& {
    auto& d = place(name, {0, 0, 0}).addComponent<DoorLerping>();
    d.time = time;
    return d;
  };
  DoorLerping& third = door("Door3", 1.0f);
  DoorLerping& second = door("Door2", 0.5f);
  DoorLerping& shut = door("DoorShut", 1.0f);
  begin();
  // As the level controller does it: 1.5 s after the advance.
  e.calls().invoke(third, "OpenDoor3", 1.5f);
  e.calls().invoke(second, "OpenDoor1", 1.5f);  // the first door's marker
  trace.entries.clear();
  for (int i = 0; i < 6; ++i) e.frame(kFrame);  // both start in the sixth frame's calls
  EXPECT_EQ(trace.take("OpenDoor3"), 1);
  e.frame(kFrame);
  EXPECT_EQ(third.gameObject().position(), (Vec3{4, 0, 0}));
  EXPECT_EQ(second.gameObject().position(), (Vec3{0, 4, 0}));
  for (int i = 0; i < 6; ++i) e.frame(kFrame);
  EXPECT_EQ(third.gameObject().position(), (Vec3{12, 0, 0}));  // rests three quarters there
  EXPECT_EQ(second.gameObject().position(), (Vec3{0, 4, 0}));
  EXPECT_EQ(shut.gameObject().position(), (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace corral::test
