/*
 * Works out a frame's view matrix, frustum, screen axes and look from the engine's scenes. The
 * remembered camera is tried before the registry's list is searched, so an older camera enabled
 * later does not take over while it stays usable. Camera values replace the defaults before
 * anything is derived from them.
 */
#include "platform/gl/scene_view.h"

#include <cmath>
#include <vector>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_registry.h"

namespace corral::gl {
namespace {

// The first active and enabled one, by its object's creation.
template <class T>
const T* firstActive(const std::vector<T*>& list) {
  const T* best = nullptr;
  // The lowest serial wins whatever the list's order; with none active the result is null.
  for (const T* c : list)
    if (c->isActiveAndEnabled() &&
        (!best || c->gameObject().serial() < best->gameObject().serial()))
      best = c;
  return best;
}

}  // namespace

void SceneCamera::aim(Engine& engine, float aspect, SceneView& view) {
  const Camera* cam = nullptr;
  // Checked by class: a handle kept from another engine (or scene) may name anything.
  Ref<Camera> kept;
  kept.handle = camera_;
  if (auto* c = engine.scenes().resolve(kept); c && !c->removed() && c->isActiveAndEnabled()) {
    cam = c;
  } else {
    cam = firstActive(engine.scenes().cameras());
    // Overwritten even when nothing is found, so a stale handle is not kept.
    camera_ = cam ? cam->handle() : Handle{};
  }
  Quat rot = Quat::euler(kPitch, 0, 0);
  view.eye = kEye;
  float fov = kFieldOfView, nearP = kNear, farP = kFar;
  if (cam) {
    const GameObject& camObj = cam->gameObject();
    view.eye = camObj.position();
    rot = camObj.rotation();
    fov = cam->fieldOfView;
    nearP = cam->nearPlane;
    farP = cam->farPlane;
  }
  view.right = rot.rotate({1, 0, 0});
  view.up = rot.rotate({0, 1, 0});
  const Mat4 vp = perspective(fov, aspect, nearP, farP) * cameraView(view.eye, rot);
  view.viewProj = vp.m;
  // Dividing by 360 halves the angle as it converts degrees to radians: 60 gives 2 * tan(30°),
  // about 1.155.
  view.span = 2 * std::tan(fov * 3.14159265f / 360.0f);
  view.frustum = Frustum::of(vp);
  // view.pixel and view.samples are not set here.
  if (const Environment* env = firstActive(engine.scenes().environments())) view.look = env->look;
}

}  // namespace corral::gl
