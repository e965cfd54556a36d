#pragma once
// A scene object: name, tag, layer, active flag, transform, components. Created and removed
// only through the Engine; removal is deferred to the frame's removal points.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace corral {

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  /// Physics layer, 0..31. A change reaches the physics world at its next step.
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool on);
  /// Marked for removal; it gets no further calls.
  bool removed() const { return removed_; }

  // Transform. No scale. World values go through the parent chain.
  Vec3 localPosition() const { return localPos_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRot_; }
  void setLocalRotation(Quat q);
  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  /// Moves by v given in the object's own axes (turned by its world rotation).
  void translate(Vec3 v) { setPosition(position() + rotation().rotate(v)); }
  /// Bumped on every transform change of this object or an ancestor's set through it.
  std::uint32_t transformVersion() const { return transformVersion_; }

  GameObject* parent() const { return parent_; }
  /// Keeps the world transform.
  void setParent(GameObject* p);
  const std::vector<GameObject*>& children() const { return children_; }

  template <class T>
  T& addComponent() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  /// First component of class T (exact class), or nullptr.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (&c->classInfo() == &T::staticInfo() && !c->removed()) return static_cast<T*>(c.get());
    }
    return nullptr;
  }
  /// First component whose class is named so, or nullptr.
  Component* getComponent(std::string_view className) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Handle handle() const { return handle_; }
  Engine& engine() const { return *engine_; }
  /// Rises with each object an engine makes: orders objects by creation.
  std::uint64_t serial() const { return serial_; }

 private:
  friend class SceneRegistry;
  friend class Physics;
  GameObject(Engine& e, std::string name) : engine_(&e), name_(std::move(name)) {}
  void attach(std::unique_ptr<Component> c);
  void touchTransform();

  Engine* engine_;
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  bool active_ = true;
  bool removed_ = false;
  Vec3 localPos_{};
  Quat localRot_{};
  std::uint32_t transformVersion_ = 0;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Handle handle_{};
  std::uint64_t serial_ = 0;
  // Its place in the registry's creation-order list, which it empties when removed.
  std::uint32_t orderSlot_ = 0;
  bool watched_ = false;      // its changes go on the registry's list of watched changes
  bool watchQueued_ = false;  // and it is on that list now
  std::uint32_t meshes_ = 0;  // MeshRenderers on it: its moves reach the engine's body index
  std::uint32_t bodies_ = 0;  // colliders of it in the physics: its moves reach the physics
  bool poseQueued_ = false;   // the physics has it on its list of moved objects
};

}  // namespace corral
