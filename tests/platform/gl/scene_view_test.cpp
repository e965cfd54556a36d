// Which camera and which look the 3D passes get: found in the engine once a frame, no GL needed.
#include "platform/gl/scene_view.h"

#include <gtest/gtest.h>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/environment.h"
#include "platform/game_object.h"
#include "platform/scene_registry.h"

namespace corral::gl {
namespace {

struct Field {
  Engine e;
  Camera* first = nullptr;
  Camera* second = nullptr;
  Environment* env = nullptr;

  Field() {
    e.scenes().setScenes(
        {{"Field", [this](Engine& en) {
            GameObject& a = en.scenes().createObject("First");
            a.setPosition({1, 2, 3});
            first = &a.addComponent<Camera>();
            GameObject& b = en.scenes().createObject("Second");
            b.setPosition({4, 5, 6});
            second = &b.addComponent<Camera>();
            env = &en.scenes().createObject("Environment").addComponent<Environment>();
            env->look.skyTop = {0.1f, 0.2f, 0.3f, 1};
          }}});
    EXPECT_TRUE(e.loadSceneNow(0));
  }
  Vec3 eye(SceneCamera& camera, SceneView& view) {
    camera.aim(e, 0.5f, view);
    return view.eye;
  }
};

// The camera found stays while it lives, even when an earlier one comes back; when it goes,
// the first active one by creation takes over.
TEST(SceneCamera, KeepsItsCameraWhileItLivesElseTakesTheFirstActive) {
  Field f;
  SceneCamera camera;
  SceneView view;
  EXPECT_EQ(f.eye(camera, view).x, 1);
  f.first->setEnabled(false);
  EXPECT_EQ(f.eye(camera, view).x, 4);
  f.first->setEnabled(true);
  EXPECT_EQ(f.eye(camera, view).x, 4);
  f.second->gameObject().setActive(false);
  EXPECT_EQ(f.eye(camera, view).x, 1);
  f.first->setEnabled(false);
  EXPECT_EQ(f.eye(camera, view).x, SceneCamera::kEye.x);  // none: the default camera
  EXPECT_EQ(f.eye(camera, view).z, SceneCamera::kEye.z);
}

// The look is the active Environment's, and the last one seen is kept while none is active.
TEST(SceneCamera, TakesTheEnvironmentsLookAndKeepsItWhileNoneIsActive) {
  Field f;
  SceneCamera camera;
  SceneView view;
  const float clearDay = view.look.skyTop.r;
  camera.aim(f.e, 0.5f, view);
  EXPECT_FLOAT_EQ(view.look.skyTop.r, 0.1f);
  EXPECT_NE(clearDay, 0.1f);
  f.env->setEnabled(false);
  camera.aim(f.e, 0.5f, view);
  EXPECT_FLOAT_EQ(view.look.skyTop.r, 0.1f);
}

}  // namespace
}  // namespace corral::gl
