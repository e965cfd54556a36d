// The engine tells the physics of moved bodies only: a step pushes the pose of each collider
// whose object (or an ancestor) moved since the last step, once, at its latest place, and
// nothing for the rest of a resting scene.

#include <gtest/gtest.h>

#include <map>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"

namespace corral {
namespace {

class PoseLog final : public NullPhysics {
 public:
  BodyId addBody(const Collider& c, Vec3 p, Quat r, int layer) override {
    const BodyId id = NullPhysics::addBody(c, p, r, layer);
    names[id] = c.gameObject().name();
    return id;
  }
  void setPose(BodyId id, Vec3 p, Quat) override { pushed.emplace_back(names[id], p); }

  std::map<BodyId, std::string> names;
  std::vector<std::pair<std::string, Vec3>> pushed;
};

TEST(PhysicsSync, OnlyMovedBodiesArePushedOnceAtTheirLatestPose) {
  PoseLog physics;
  Engine e{Services{.physics = &physics}};
  e.scenes().setScenes(
      {{"S", [](Engine& en) {
          for (int i = 0; i < 50; ++i)
            en.scenes().createObject("Rest" + std::to_string(i)).addComponent<Collider>();
          GameObject& parent = en.scenes().createObject("Parent");
          GameObject& child = en.scenes().createObject("Child", &parent);
          child.setLocalPosition({0, 1, 0});
          child.addComponent<Collider>();
          en.scenes().createObject("Off").addComponent<Collider>();
        }}});
  e.loadSceneNow(0);
  const float dt = 0.02f;  // one fixed step a frame
  e.frame(dt);
  physics.pushed.clear();
  e.frame(dt);
  EXPECT_TRUE(physics.pushed.empty());  // a resting scene pushes nothing

  GameObject& mover = *e.scenes().find("Rest7");
  mover.setPosition({1, 0, 0});
  mover.setPosition({2, 0, 0});
  e.scenes().find("Parent")->setPosition({0, 0, 5});  // its child's body moves with it
  GameObject& off = *e.scenes().find("Off");
  off.setPosition({4, 0, 0});
  off.getComponent<Collider>()->setEnabled(false);
  e.frame(dt);
  ASSERT_EQ(physics.pushed.size(), 2u);
  EXPECT_EQ(physics.pushed[0].first, "Rest7");
  EXPECT_EQ(physics.pushed[0].second.x, 2.0f);
  EXPECT_EQ(physics.pushed[1].first, "Child");
  EXPECT_EQ(physics.pushed[1].second.z, 5.0f);
  EXPECT_EQ(physics.pushed[1].second.y, 1.0f);

  physics.pushed.clear();
  e.frame(dt);
  EXPECT_TRUE(physics.pushed.empty());
  mover.setPosition({6, 0, 0});  // queued again once the last step has taken it
  e.frame(dt);
  ASSERT_EQ(physics.pushed.size(), 1u);
  EXPECT_EQ(physics.pushed[0].second.x, 6.0f);
}

}  // namespace
}  // namespace corral
