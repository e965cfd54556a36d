/*
 * Keeps backend bodies and scene objects in agreement by comparing transform versions. Moves and
 * layer changes are queued as handles; preStep pushes them out before the backend steps, and
 * postStep then writes simulated poses back and records the resulting version. Each registered
 * collider holds its index in colliders_, and removal leaves a null hole there so the other
 * indices stay valid until preStep compacts the list.
 */
#include "platform/physics.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_registry.h"

namespace corral {

void Physics::ignoreCollision(const Collider* a, const Collider* b, bool ignore) {
  if (!a || !b || a->body_ == kNoBody || b->body_ == kNoBody) return;
  backend_->setIgnored(a->body_, b->body_, ignore);
}

void Physics::add(Collider& c) {
  if (c.body_ != kNoBody) return;
  GameObject& o = c.gameObject();
  c.body_ = backend_->addBody(c, o.position(), o.rotation(), o.layer());
  // A refused body leaves the collider unregistered with its counts untouched, so a later add can
  // try again.
  if (c.body_ == kNoBody) return;
  c.slot_ = colliders_.size();
  colliders_.push_back({&c, &o, o.transformVersion()});
  ++o.bodies_;
  // However many bodies move in a step, writing them back allocates nothing.
  if (moved_.capacity() < colliders_.capacity()) moved_.reserve(colliders_.capacity());
  if (movedObjects_.capacity() < colliders_.capacity())
    movedObjects_.reserve(colliders_.capacity());
}

void Physics::remove(Collider& c) {
  if (c.body_ == kNoBody) return;
  backend_->removeBody(c.body_, !c.gameObject().removed());
  c.body_ = kNoBody;
  --c.gameObject().bodies_;
  if (c.slot_ < colliders_.size() && colliders_[c.slot_].collider == &c) {
    colliders_[c.slot_].collider = nullptr;
    ++holes_;
  }
}

void Physics::layerChanged(GameObject& o) { layerDirty_.push_back(o.handle()); }

void Physics::objectMoved(GameObject& o) {
  if (o.poseQueued_) return;
  o.poseQueued_ = true;
  movedObjects_.push_back(o.handle());
}

void Physics::preStep() {
  // Compacting waits until holes are many, which spreads its cost over many removals. With 100
  // entries the limit is 100 / 4 + 16 = 41, so the 42nd hole triggers it; 20 entries would need 22
  // holes and are never compacted.
  if (holes_ > colliders_.size() / 4 + 16) {
    std::erase_if(colliders_, [](const Entry& e) { return e.collider == nullptr; });
    // Erasing shifts entries down, so slots are renumbered before the loop below looks entries up
    // by them.
    for (std::size_t i = 0; i < colliders_.size(); ++i) colliders_[i].collider->slot_ = i;
    holes_ = 0;
  }
  // Only what moved: a resting field costs nothing here. Bodies the last step moved are on
  // the list too (written back), and skipped as their version is the one written.
  for (Handle h : movedObjects_) {
    ObjectRef r;
    r.handle = h;
    // The object may have gone since it was queued; a handle that no longer resolves is skipped.
    GameObject* obj = engine_.scenes().resolve(r);
    if (!obj) continue;
    obj->poseQueued_ = false;
    const std::uint32_t v = obj->transformVersion();
    for (const auto& comp : obj->components()) {
      // The class must match exactly, which is what makes the static_cast below valid.
      if (&comp->classInfo() != &Collider::staticInfo()) continue;
      auto* c = static_cast<Collider*>(comp.get());
      if (c->body_ == kNoBody || c->slot_ >= colliders_.size()) continue;
      Entry& e = colliders_[c->slot_];
      if (e.collider != c || e.syncedVersion == v) continue;
      backend_->setPose(c->body_, obj->position(), obj->rotation());
      e.syncedVersion = v;
    }
  }
  movedObjects_.clear();
  for (Handle h : layerDirty_) {
    ObjectRef r;
    r.handle = h;
    GameObject* obj = engine_.scenes().resolve(r);
    if (!obj) continue;
    for (const auto& comp : obj->components()) {
      if (&comp->classInfo() != &Collider::staticInfo()) continue;
      auto* c = static_cast<Collider*>(comp.get());
      // An object queued twice is harmless: its current layer is read here, so the same value is
      // sent again.
      if (c->body_ != kNoBody) backend_->setLayer(c->body_, obj->layer());
    }
  }
  layerDirty_.clear();
}

void Physics::postStep(std::vector<TriggerReport>& reports) {
  moved_.clear();
  backend_->movedBodies(moved_);
  for (const BodyPose& p : moved_) {
    Ref<Collider> r;
    r.handle = p.collider;
    Collider* c = engine_.scenes().resolve(r);
    if (!c || c->body_ == kNoBody) continue;
    GameObject& o = c->gameObject();
    o.setPosition(p.position);
    o.setRotation(p.rotation);
    // Read after both setters, so the version covers their changes and the next preStep does not
    // push this pose back.
    colliders_[c->slot_].syncedVersion = o.transformVersion();
  }
  backend_->triggerReports(reports);
}

void Physics::clear() {
  for (const Entry& e : colliders_) {
    if (!e.collider) continue;
    e.collider->body_ = kNoBody;
    // Follows raw collider pointers, so this has to run while the registered colliders still
    // exist.
    --e.collider->gameObject().bodies_;
  }
  for (Handle h : movedObjects_) {
    ObjectRef r;
    r.handle = h;
    // A flag left set would make objectMoved return early, and an object that outlives the clear
    // would not be queued again.
    if (GameObject* obj = engine_.scenes().resolve(r)) obj->poseQueued_ = false;
  }
  std::vector<Handle>().swap(movedObjects_);
  std::vector<Entry>().swap(colliders_);  // its memory too: the next scene may be small
  holes_ = 0;
  std::vector<Handle>().swap(layerDirty_);
  std::vector<BodyPose>().swap(moved_);
}

}  // namespace corral
