#pragma once
// The scene list and the running scene's objects and components: creation, lookup by handle
// and by name, the lists the frame walks (awake, start, fixed steps, updates), the lists the
// renderer reads, and removal deferred to the frame's removal points.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/body_index.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"

namespace corral {

class Button;
class Camera;
class Engine;
class Environment;
class Image;

struct SceneDef {
  std::string name;
  /// Creates the scene's objects and components and sets their fields; awake runs after.
  std::function<void(Engine&)> build;
};

class SceneRegistry {
 public:
  explicit SceneRegistry(Engine& e);
  SceneRegistry(const SceneRegistry&) = delete;
  SceneRegistry& operator=(const SceneRegistry&) = delete;

  // ---- the scene list ------------------------------------------------------------------
  void setScenes(std::vector<SceneDef> scenes) { scenes_ = std::move(scenes); }
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  bool hasScene(int index) const { return index >= 0 && index < sceneCount(); }
  /// The index of the scene named so, or -1.
  int sceneIndex(std::string_view name) const;
  /// Requests a load; it completes at the start of the next frame (Engine::loadSceneNow loads
  /// at once). A scene that does not exist is refused with a diagnostic (returns false).
  bool load(int index);
  bool load(std::string_view name);
  int activeIndex() const { return active_; }
  std::string_view activeName() const;

  // ---- objects and components ----------------------------------------------------------
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  /// Runs `fn` to create objects in the running scene, then awake and enable for what it
  /// created (tests, and objects made during play). `start` follows in the next frame.
  void spawn(const std::function<void(Engine&)>& fn);
  /// Marks the object and its children for removal at the next removal point.
  void destroy(GameObject& o);
  /// First active object of that name in creation order, or nullptr.
  GameObject* find(std::string_view name) const;
  GameObject* resolve(ObjectRef r) const { return objects_.get(r.handle); }
  Component* resolve(Handle h) const { return components_.get(h); }
  template <class T>
  T* resolve(Ref<T> r) const {
    Component* c = resolve(r.handle);
    if constexpr (std::is_same_v<T, Component>) {
      return c;
    } else {
      return c && &c->classInfo() == &T::staticInfo() ? static_cast<T*>(c) : nullptr;
    }
  }
  /// Every live object, in creation order.
  const std::vector<GameObject*>& objects() const {
    if (orderHoles_ != 0) closeOrderHoles();
    return order_;
  }
  // What a renderer reads each frame, kept as components come and go so that it never walks
  // every object. The lists run in the order their components were made and may hold
  // inactive or disabled ones; GameObject::serial orders by the objects' creation.
  BodyIndex& bodies() { return bodies_; }
  const std::vector<Image*>& images() const { return images_; }
  /// What a press looks among, so that a tap does not walk every object.
  const std::vector<Button*>& buttons() const { return buttons_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Environment*>& environments() const { return environments_; }

  // ---- watched objects ------------------------------------------------------------------
  // A reader that follows some objects (the built-in player, the stage's bodies) is told
  // which of them changed instead of looking at all of them each frame.
  /// From now on a transform change of `o`, or its removal, puts it on the changed list.
  void watch(GameObject& o);
  /// Calls fn(ObjectRef) once for each watched object that moved or was marked for removal
  /// since the last call, in the order of their first change, and empties the list. The ref
  /// of one freed meanwhile no longer resolves. What `fn` changes is told in the same call.
  template <class Fn>
  void takeWatchedChanges(Fn fn) {
    for (std::size_t i = 0; i < watchedChanges_.size(); ++i) {
      const ObjectRef r = watchedChanges_[i];
      if (GameObject* o = resolve(r)) o->watchQueued_ = false;
      fn(r);
    }
    watchedChanges_.clear();
  }

  /// Whether `c` takes frame steps and trigger reports now.
  static bool canStep(const Component& c) { return c.started_ && c.isActiveAndEnabled(); }

 private:
  // The frame runs the steps below; objects and components report their changes.
  friend class Engine;
  friend class Component;
  friend class GameObject;

  /// The requested scene's index (the request is taken), or -1 when none was requested.
  int takeRequest() { return std::exchange(requested_, -1); }
  /// Makes scene `index` the active one (after the old one has gone).
  const SceneDef& activate(int index);

  void registerComponent(Component& c);
  void objectMoved(GameObject& o);
  void watchedChanged(GameObject& o);
  void componentEnabledChanged(Component& c);
  void objectActiveChanged(GameObject& o);

  /// Frame step 4: awake what is new, then start what is active and enabled.
  void startPending();
  /// Frame steps 5 and 6: each started, active and enabled component with a step of its own.
  void fixedUpdateAll();
  void updateAll();

  /// Disables, then destroys, the removed objects' components; then `ending` runs (their
  /// routines and pending calls end while the objects still exist), then they are freed.
  void processRemovals(const std::function<void()>& ending);
  /// The whole scene goes: disable, then destroy, all in creation order; then `ending`, then
  /// everything is freed and the lists let go of their memory.
  void unload(const std::function<void()>& ending);

  void awakePending();
  void sendEnable(Component& c);
  void sendDisable(Component& c);
  void resetStepLists();
  /// Drops the emptied places of the creation-order list, keeping the order of the rest.
  void closeOrderHoles() const;
  /// Drops the removed components from the lists that held any of `batch`'s.
  void dropRemovedComponents(const std::vector<GameObject*>& batch);

  Engine& engine_;
  std::vector<SceneDef> scenes_;
  int active_ = -1;
  int requested_ = -1;

  SlotTable<GameObject> objects_;
  SlotTable<Component> components_;
  // Live objects in creation order. A removal only empties its place (objects know theirs),
  // so it costs what is removed; the places close when the list is next read or once they
  // are half of it.
  mutable std::vector<GameObject*> order_;
  mutable std::size_t orderHoles_ = 0;
  std::vector<std::unique_ptr<GameObject>> owned_;  // same objects, owning
  std::vector<Component*> fixedSteppers_;           // started, with a fixedUpdate; start order
  std::vector<Component*> updaters_;                // started, with an update; start order
  std::vector<Component*> pendingAwake_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;  // the pass of startPending now running
  std::vector<GameObject*> removals_;
  std::vector<GameObject*> removalBatch_;  // the objects being removed now
  std::uint64_t objectsMade_ = 0;
  // At most one entry per watched object; room for all of them is kept, so a change never
  // allocates in a running frame.
  std::vector<ObjectRef> watchedChanges_;
  std::size_t watchedCount_ = 0;
  BodyIndex bodies_;
  std::vector<Image*> images_;
  std::vector<Button*> buttons_;
  std::vector<Camera*> cameras_;
  std::vector<Environment*> environments_;
};

}  // namespace corral
