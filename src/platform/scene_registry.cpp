#include "platform/scene_registry.h"

#include <algorithm>

#include "platform/audio_source.h"
#include "platform/diagnostic.h"
#include "platform/environment.h"
#include "platform/mesh_renderer.h"
#include "platform/ui.h"

namespace corral {

SceneRegistry::SceneRegistry(Engine& e) : engine_(e) { resetStepLists(); }

// ---- the scene list --------------------------------------------------------------------

int SceneRegistry::sceneIndex(std::string_view name) const {
  for (int i = 0; i < sceneCount(); ++i)
    if (scenes_[static_cast<std::size_t>(i)].name == name) return i;
  return -1;
}

bool SceneRegistry::load(int index) {
  if (!hasScene(index)) {
    diagnostic("no scene with index " + std::to_string(index));
    return false;
  }
  requested_ = index;
  return true;
}

bool SceneRegistry::load(std::string_view name) {
  const int index = sceneIndex(name);
  if (index >= 0) return load(index);
  diagnostic("no scene named '" + std::string(name) + "'");
  return false;
}

const SceneDef& SceneRegistry::activate(int index) {
  active_ = index;
  return scenes_[static_cast<std::size_t>(index)];
}

std::string_view SceneRegistry::activeName() const {
  return hasScene(active_) ? std::string_view(scenes_[static_cast<std::size_t>(active_)].name)
                           : std::string_view();
}

// ---- objects and components --------------------------------------------------------------

GameObject& SceneRegistry::createObject(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> o(new GameObject(engine_, std::move(name)));
  GameObject& ref = *o;
  ref.handle_ = objects_.insert(&ref);
  ref.serial_ = ++objectsMade_;
  if (owned_.size() <= ref.handle_.index) owned_.resize(ref.handle_.index + 1);
  owned_[ref.handle_.index] = std::move(o);
  ref.orderSlot_ = static_cast<std::uint32_t>(order_.size());
  order_.push_back(&ref);
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(&ref);
  }
  return ref;
}

void SceneRegistry::registerComponent(Component& c) {
  c.handle_ = components_.insert(&c);
  // One added to an object already marked for removal goes with it, uncalled.
  c.removed_ = c.object_->removed_;
  pendingAwake_.push_back(&c);
  const ClassInfo& k = c.classInfo();
  if (&k == &MeshRenderer::staticInfo()) {
    ++c.object_->meshes_;
    bodies_.add(static_cast<MeshRenderer&>(c));
  } else if (&k == &Image::staticInfo()) {
    images_.push_back(static_cast<Image*>(&c));
  } else if (&k == &Button::staticInfo()) {
    buttons_.push_back(static_cast<Button*>(&c));
  } else if (&k == &Camera::staticInfo()) {
    cameras_.push_back(static_cast<Camera*>(&c));
  } else if (&k == &Environment::staticInfo()) {
    environments_.push_back(static_cast<Environment*>(&c));
  }
}

void SceneRegistry::objectMoved(GameObject& o) {
  for (auto& c : o.components_)
    if (&c->classInfo() == &MeshRenderer::staticInfo())
      bodies_.moved(static_cast<MeshRenderer&>(*c));
}

void SceneRegistry::destroy(GameObject& o) {
  if (o.removed_) return;
  o.removed_ = true;
  if (o.watched_ && !o.watchQueued_) watchedChanged(o);
  for (auto& c : o.components_) c->removed_ = true;
  removals_.push_back(&o);
  for (GameObject* child : o.children_) destroy(*child);
}

void SceneRegistry::watch(GameObject& o) {
  if (o.watched_) return;
  o.watched_ = true;
  if (watchedChanges_.capacity() < ++watchedCount_)
    watchedChanges_.reserve(std::max<std::size_t>(watchedCount_, 2 * watchedChanges_.capacity()));
}

void SceneRegistry::watchedChanged(GameObject& o) {
  o.watchQueued_ = true;
  watchedChanges_.push_back(ObjectRef(o));
}

GameObject* SceneRegistry::find(std::string_view name) const {
  for (GameObject* o : order_)
    if (o && !o->removed_ && o->name_ == name && o->activeInHierarchy()) return o;
  return nullptr;
}

void SceneRegistry::componentEnabledChanged(Component& c) {
  if (!c.awoken_) return;
  bool on = c.isActiveAndEnabled();
  if (on && !c.enableSent_) sendEnable(c);
  if (!on && c.enableSent_) sendDisable(c);
}

void SceneRegistry::objectActiveChanged(GameObject& o) {
  for (auto& c : o.components_) componentEnabledChanged(*c);
  for (GameObject* child : o.children_) objectActiveChanged(*child);
}

void SceneRegistry::sendEnable(Component& c) {
  c.enableSent_ = true;
  c.onEnable();
}

void SceneRegistry::sendDisable(Component& c) {
  c.enableSent_ = false;
  c.onDisable();
}

// ---- the steps -----------------------------------------------------------------------------

void SceneRegistry::spawn(const std::function<void(Engine&)>& fn) {
  if (fn) fn(engine_);
  awakePending();
}

void SceneRegistry::awakePending() {
  // Awake may create further components; they join the end of the list.
  for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
    Component* c = pendingAwake_[i];
    if (c->removed_) continue;
    c->awoken_ = true;
    c->awake();
    if (c->isActiveAndEnabled() && !c->enableSent_) sendEnable(*c);
    pendingStart_.push_back(c);
  }
  pendingAwake_.clear();
}

void SceneRegistry::startPending() {
  awakePending();
  // Start may create components: they wait for the next frame. Components not active and
  // enabled stay pending and start when first enabled. Both lists keep their capacity, so a
  // scene with closed windows does not allocate here every frame.
  startBatch_.swap(pendingStart_);
  for (Component* c : startBatch_) {
    if (c->removed_) continue;
    if (!c->isActiveAndEnabled()) {
      pendingStart_.push_back(c);
      continue;
    }
    c->started_ = true;
    c->start();
    if (c->classInfo().fixedUpdates()) fixedSteppers_.push_back(c);
    if (c->classInfo().updates()) updaters_.push_back(c);
  }
  startBatch_.clear();
}

// By index: a step may start nothing, but it may add to the end of the list it walks.
void SceneRegistry::fixedUpdateAll() {
  for (std::size_t i = 0; i < fixedSteppers_.size(); ++i)
    if (canStep(*fixedSteppers_[i])) fixedSteppers_[i]->fixedUpdate();
}

void SceneRegistry::updateAll() {
  for (std::size_t i = 0; i < updaters_.size(); ++i)
    if (canStep(*updaters_[i])) updaters_[i]->update();
}

// ---- removals ------------------------------------------------------------------------------

void SceneRegistry::processRemovals(const std::function<void()>& ending) {
  if (removals_.empty()) return;
  // Disable and destroy may remove more objects; they join the end of the list.
  for (std::size_t i = 0; i < removals_.size(); ++i) {
    GameObject* o = removals_[i];
    for (auto& c : o->components_)
      if (c->enableSent_) sendDisable(*c);
    for (auto& c : o->components_)
      if (c->awoken_) c->onDestroy();
  }
  // What `ending` removes waits for the next removal point: it has had no calls yet.
  removalBatch_.swap(removals_);
  for (GameObject* o : removalBatch_) {
    if (o->parent_ && !o->parent_->removed_) std::erase(o->parent_->children_, o);
    for (auto& c : o->components_) {
      components_.erase(c->handle_);
      if (&c->classInfo() == &MeshRenderer::staticInfo())
        bodies_.remove(static_cast<MeshRenderer&>(*c));
    }
    order_[o->orderSlot_] = nullptr;
    ++orderHoles_;
  }
  if (orderHoles_ * 2 > order_.size()) closeOrderHoles();
  dropRemovedComponents(removalBatch_);
  ending();
  for (GameObject* o : removalBatch_) {
    Handle h = o->handle_;
    objects_.erase(h);
    owned_[h.index].reset();
  }
  removalBatch_.clear();
}

void SceneRegistry::dropRemovedComponents(const std::vector<GameObject*>& batch) {
  // Only the lists that held one of them are walked: a swallowed body is in none of these.
  bool images = false, buttons = false, cameras = false, environments = false;
  bool fixed = false, updaters = false, toStart = false, toAwake = false;
  for (GameObject* o : batch) {
    for (auto& c : o->components_) {
      const ClassInfo& k = c->classInfo();
      images = images || &k == &Image::staticInfo();
      buttons = buttons || &k == &Button::staticInfo();
      cameras = cameras || &k == &Camera::staticInfo();
      environments = environments || &k == &Environment::staticInfo();
      if (c->started_) {
        fixed = fixed || k.fixedUpdates();
        updaters = updaters || k.updates();
      } else if (c->awoken_) {
        toStart = true;
      } else {
        toAwake = true;
      }
    }
  }
  auto drop = [](bool any, auto& list) {
    if (any) std::erase_if(list, [](const Component* c) { return c->removed_; });
  };
  drop(images, images_);
  drop(buttons, buttons_);
  drop(cameras, cameras_);
  drop(environments, environments_);
  drop(fixed, fixedSteppers_);
  drop(updaters, updaters_);
  drop(toStart, pendingStart_);
  drop(toAwake, pendingAwake_);
}

void SceneRegistry::closeOrderHoles() const {
  std::size_t kept = 0;
  for (GameObject* o : order_) {
    if (!o) continue;
    o->orderSlot_ = static_cast<std::uint32_t>(kept);
    order_[kept++] = o;
  }
  order_.resize(kept);
  orderHoles_ = 0;
}

void SceneRegistry::unload(const std::function<void()>& ending) {
  closeOrderHoles();
  for (GameObject* o : order_) {
    o->removed_ = true;
    for (auto& c : o->components_) c->removed_ = true;
  }
  for (GameObject* o : order_)
    for (auto& c : o->components_)
      if (c->enableSent_) sendDisable(*c);
  for (GameObject* o : order_)
    for (auto& c : o->components_)
      if (c->awoken_) c->onDestroy();
  ending();
  for (GameObject* o : order_) {
    for (auto& c : o->components_) components_.erase(c->handle_);
    objects_.erase(o->handle_);
  }
  // The lists go with their memory: they grew to the scene just left, and a small scene
  // after a big one would hold the big one's size for good.
  bodies_.clear();  // before the bodies are freed: it lets go of them
  std::vector<GameObject*>().swap(order_);
  orderHoles_ = 0;
  std::vector<std::unique_ptr<GameObject>>().swap(owned_);
  std::vector<Component*>().swap(fixedSteppers_);
  std::vector<Component*>().swap(updaters_);
  std::vector<Component*>().swap(pendingAwake_);
  std::vector<Component*>().swap(pendingStart_);
  std::vector<Component*>().swap(startBatch_);
  std::vector<Image*>().swap(images_);
  std::vector<Button*>().swap(buttons_);
  std::vector<Camera*>().swap(cameras_);
  std::vector<Environment*>().swap(environments_);
  std::vector<ObjectRef>().swap(watchedChanges_);
  watchedCount_ = 0;
  resetStepLists();
  objects_.releaseIfEmpty();
  components_.releaseIfEmpty();
}

void SceneRegistry::resetStepLists() {
  // A fixed step that swallows a heap of bodies should not grow these mid-play; a big level's
  // growth beyond that is given back with the level.
  constexpr std::size_t kReserved = 512;
  auto reset = [](auto& v) {
    if (v.capacity() > kReserved) std::remove_reference_t<decltype(v)>().swap(v);
    v.clear();
    v.reserve(kReserved);
  };
  reset(removals_);
  reset(removalBatch_);
}

}  // namespace corral
