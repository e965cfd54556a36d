#pragma once
// The base of every component: game classes derive from Behaviour<T> (behaviour.h), the
// engine's own data components (colliders, images, ...) from Builtin<T>.

#include <string_view>

#include "platform/class_info.h"
#include "platform/handle.h"

namespace corral {

class Engine;
class GameObject;
class Collider;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual const ClassInfo& classInfo() const = 0;

  // Engine steps, in the order the engine runs them (see engine.h for the frame order).
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  GameObject& gameObject() const { return *object_; }
  Engine& engine() const { return *engine_; }
  Handle handle() const { return handle_; }
  const std::string& className() const { return classInfo().name(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  /// Enabled, its object active in the hierarchy, and not removed.
  bool isActiveAndEnabled() const;
  bool removed() const { return removed_; }

 private:
  friend class GameObject;
  friend class SceneRegistry;
  GameObject* object_ = nullptr;
  Engine* engine_ = nullptr;
  Handle handle_{};
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;  // onEnable delivered and not yet matched by onDisable
  bool removed_ = false;
};

/// A reference to a component kept across frames: resolved through the engine, checked on
/// use, empty when unset or when the component is gone (SceneRegistry::resolve returns nullptr).
template <class T = Component>
struct Ref {
  Handle handle{};
  Ref() = default;
  Ref(const T* c) : handle(c ? c->handle() : Handle{}) {}  // NOLINT: implicit by design
  Ref(T& c) : handle(c.handle()) {}                        // NOLINT: implicit by design
  explicit operator bool() const { return static_cast<bool>(handle); }
};
using ComponentRef = Ref<Component>;

/// A reference to a scene object kept across frames.
struct ObjectRef {
  Handle handle{};
  ObjectRef() = default;
  ObjectRef(const GameObject* o);  // NOLINT: implicit by design
  ObjectRef(GameObject& o);        // NOLINT: implicit by design
  explicit operator bool() const { return static_cast<bool>(handle); }
};

}  // namespace corral
