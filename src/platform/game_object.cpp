/*
 * Keeps an object's place in the transform tree and tells the scene registry and the physics about
 * changes. Only local values are stored: world values are worked out up the parent chain at each
 * read, and the world setters convert back to local ones. Every transform setter ends in
 * touchTransform, which carries the change down to the children.
 */
#include "platform/game_object.h"

#include <algorithm>

#include "platform/diagnostic.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"

namespace corral {

ObjectRef::ObjectRef(const GameObject* o) : handle(o ? o->handle() : Handle{}) {}
ObjectRef::ObjectRef(GameObject& o) : handle(o.handle()) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer >= kLayers) {
    diagnostic("layer out of range 0..31 on '" + name_ + "': " + std::to_string(layer));
    return;
  }
  if (layer == layer_) return;
  layer_ = layer;
  engine_->physics().layerChanged(*this);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::setActive(bool on) {
  if (on == active_) return;
  active_ = on;
  engine_->scenes().objectActiveChanged(*this);
}

void GameObject::touchTransform() {
  ++transformVersion_;
  if (meshes_ != 0) engine_->scenes().objectMoved(*this);
  // An object already queued is not reported again, however often it moves before the list is
  // handled.
  if (bodies_ != 0 && !poseQueued_) engine_->physics().objectMoved(*this);
  if (watched_ && !watchQueued_) engine_->scenes().watchedChanged(*this);
  for (GameObject* c : children_) c->touchTransform();
}

void GameObject::setLocalPosition(Vec3 p) {
  localPos_ = p;
  touchTransform();
}

void GameObject::setLocalRotation(Quat q) {
  localRot_ = q;
  touchTransform();
}

Vec3 GameObject::position() const {
  if (!parent_) return localPos_;
  // With the parent at x = 5 turned 180 degrees about y, a local x of 2 becomes -2 and the world x
  // is 3.
  return parent_->position() + parent_->rotation().rotate(localPos_);
}

Quat GameObject::rotation() const {
  if (!parent_) return localRot_;
  return parent_->rotation() * localRot_;
}

void GameObject::setPosition(Vec3 p) {
  if (!parent_) {
    localPos_ = p;
  } else {
    // Undoes position() in reverse order: the parent's place comes off first, then its rotation.
    localPos_ = parent_->rotation().inverse().rotate(p - parent_->position());
  }
  touchTransform();
}

void GameObject::setRotation(Quat q) {
  localRot_ = parent_ ? parent_->rotation().inverse() * q : q;
  touchTransform();
}

void GameObject::setParent(GameObject* p) {
  if (p == parent_ || p == this) return;
  for (const GameObject* a = p; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  // The world pose is read while the old parent is still linked; the setters below then derive
  // local values from the new one.
  Vec3 wp = position();
  Quat wr = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  if (p) p->children_.push_back(this);
  setPosition(wp);
  setRotation(wr);
}

Component* GameObject::getComponent(std::string_view className) const {
  for (const auto& c : components_)
    if (!c->removed() && c->classInfo().name() == className) return c.get();
  return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  c->engine_ = engine_;
  // The reference stays valid after the move, as only the pointer changes hands. Owner and engine
  // are set before the registry sees the component.
  Component& ref = *c;
  components_.push_back(std::move(c));
  engine_->scenes().registerComponent(ref);
}

}  // namespace corral
