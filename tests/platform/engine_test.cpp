// Scene objects: lookup by name and by class, transforms, layers.

#include <gtest/gtest.h>

#include "platform/scene_registry.h"
#include "platform/ui.h"
#include "recorder.h"

namespace corral::test {
namespace {

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(SceneObjects, FindTakesTheFirstActiveInCreationOrder) {
  Engine e;
  e.scenes().setScenes({{"S", [](Engine& en) {
                           GameObject& hidden = en.scenes().createObject("Door");
                           hidden.setActive(false);
                           GameObject& parent = en.scenes().createObject("Panel");
                           en.scenes().createObject("Door", &parent).setTag("second");
                           en.scenes().createObject("Door").setTag("third");
                         }}});
  e.loadSceneNow(0);
  ASSERT_NE(e.scenes().find("Door"), nullptr);
  EXPECT_EQ(e.scenes().find("Door")->tag(), "second");
  e.scenes().find("Panel")->setActive(false);  // an inactive parent hides its children
  EXPECT_EQ(e.scenes().find("Door")->tag(), "third");
  e.scenes().destroy(*e.scenes().find("Door"));
  EXPECT_EQ(e.scenes().find("Door"), nullptr);  // marked for removal: no longer found
  EXPECT_EQ(e.scenes().find("Nothing"), nullptr);
}

TEST(SceneObjects, ComponentsByClassAndByClassName) {
  Engine e;
  e.scenes().setScenes({{"S", [](Engine& en) { addRec(en, "A", true); }}});
  e.loadSceneNow(0);
  GameObject& a = *e.scenes().find("A");
  Rec* rec = a.getComponent<Rec>();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(a.getComponent("Rec"), rec);
  EXPECT_EQ(a.getComponent("Collider"), a.getComponent<Collider>());
  EXPECT_EQ(a.getComponent("PlayerLerping"), nullptr);
  EXPECT_EQ(a.getComponent<Image>(), nullptr);
  // A typed reference does not resolve to a component of another class.
  Ref<Image> wrong;
  wrong.handle = rec->handle();
  EXPECT_EQ(e.scenes().resolve(wrong), nullptr);
  EXPECT_EQ(e.scenes().resolve(Ref<Rec>(rec)), rec);
}

TEST(SceneObjects, TransformsThroughParents) {
  Engine e;
  GameObject& parent = e.scenes().createObject("P");
  GameObject& child = e.scenes().createObject("C", &parent);
  parent.setPosition({10, 0, 0});
  parent.setRotation(Quat::euler(0, 90, 0));  // +z of the parent points along world +x
  child.setLocalPosition({0, 0, 2});
  expectNear(child.position(), {12, 0, 0});
  child.translate({0, 0, 1});  // in the child's own axes, turned with its parent
  expectNear(child.position(), {13, 0, 0});
  expectNear(child.localPosition(), {0, 0, 3});
  child.setParent(nullptr);  // keeps the world transform
  expectNear(child.position(), {13, 0, 0});
  expectNear(child.localPosition(), {13, 0, 0});
  child.setParent(&parent);
  expectNear(child.localPosition(), {0, 0, 3});
  parent.setParent(&child);  // would make a cycle: refused
  EXPECT_EQ(parent.parent(), nullptr);
}

TEST(SceneObjects, LayersOutOfRangeAreRefused) {
  Engine e;
  GameObject& o = e.scenes().createObject("O");
  o.setLayer(31);
  testing::internal::CaptureStderr();
  o.setLayer(32);
  o.setLayer(-1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("layer out of range"), std::string::npos);
  EXPECT_EQ(o.layer(), 31);
}

}  // namespace
}  // namespace corral::test
