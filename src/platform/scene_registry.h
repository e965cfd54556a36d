#pragma once
// The scene list and the running scene's objects and components: creation, lookup by handle
// and by name, the lists the frame walks (awake, start, fixed steps, updates), the lists the
// renderer reads, and removal deferred to the frame's removal points.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/body_index.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"

namespace corral {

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

  // ---- the scene list ------------------------------------------------------------------
  void setScenes(std::vector<SceneDef> scenes) { scenes_ = std::move(scenes); }
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  bool hasScene(int index) const { return index >= 0 && index < sceneCount(); }
  /// The index of the scene named so, or -1.
  int sceneIndex(std::string_view name) const;
  void requestScene(int index) { requested_ = index; }
  /// The requested scene's index (the request is taken), or -1 when none was requested.
  int takeRequest() { return std::exchange(requested_, -1); }
  /// Makes scene `index` the active one (after the old one has gone).
  const SceneDef& activate(int index);
  int activeIndex() const { return active_; }
  std::string_view activeName() const;

  // ---- objects and components ----------------------------------------------------------
  GameObject& createObject(std::string name, GameObject* parent);
  void registerComponent(Component& c);
  /// Marks the object and its children for removal at the next removal point.
  void destroy(GameObject& o);
  GameObject* find(std::string_view name) const;
  GameObject* object(Handle h) const { return objects_.get(h); }
  Component* component(Handle h) const { return components_.get(h); }
  const std::vector<GameObject*>& objects() const { return order_; }
  BodyIndex& bodies() { return bodies_; }
  const std::vector<Image*>& images() const { return images_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Environment*>& environments() const { return environments_; }
  void objectMoved(GameObject& o);
  void componentEnabledChanged(Component& c);
  void objectActiveChanged(GameObject& o);

  /// Runs `fn` to create objects, then awake and enable for what it created.
  void build(const std::function<void(Engine&)>& fn);
  /// Frame step 4: awake what is new, then start what is active and enabled.
  void startPending();
  /// Frame steps 5 and 6: each started, active and enabled component with a step of its own.
  void fixedUpdateAll();
  void updateAll();
  /// Whether `c` takes frame steps and trigger reports now.
  static bool canStep(const Component& c) { return c.started_ && c.isActiveAndEnabled(); }

  /// Disables, then destroys, the removed objects' components; then `ending` runs (their
  /// routines and pending calls end while the objects still exist), then they are freed.
  void processRemovals(const std::function<void()>& ending);
  /// The whole scene goes: disable, then destroy, all in creation order; then `ending`, then
  /// everything is freed and the lists let go of their memory.
  void unload(const std::function<void()>& ending);

 private:
  void awakePending();
  void sendEnable(Component& c);
  void sendDisable(Component& c);
  void resetStepLists();

  Engine& engine_;
  std::vector<SceneDef> scenes_;
  int active_ = -1;
  int requested_ = -1;

  SlotTable<GameObject> objects_;
  SlotTable<Component> components_;
  std::vector<GameObject*> order_;                  // live objects, creation order
  std::vector<std::unique_ptr<GameObject>> owned_;  // same objects, owning
  std::vector<Component*> fixedSteppers_;           // started, with a fixedUpdate; start order
  std::vector<Component*> updaters_;                // started, with an update; start order
  std::vector<Component*> pendingAwake_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;  // the pass of startPending now running
  std::vector<GameObject*> removals_;
  std::vector<GameObject*> removalBatch_;  // the objects being freed now
  std::uint64_t objectsMade_ = 0;
  BodyIndex bodies_;
  std::vector<Image*> images_;
  std::vector<Camera*> cameras_;
  std::vector<Environment*> environments_;
};

}  // namespace corral
