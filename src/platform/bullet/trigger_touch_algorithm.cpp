/*
 * Answers one trigger pair at a time, cheapest way first: the remembered answer, then the
 * projections of triggerTouchIn, then Bullet's algorithm. createFor picks the pairs and records
 * which side is the trigger, and processCollision trusts that record, so both bodies must keep
 * arriving in the order they had at creation. All these paths share one manifold, which belongs to
 * this object even while Bullet's algorithm is filling it.
 */
#include "platform/bullet/trigger_touch_algorithm.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <new>

#include "platform/bullet/trigger_touch.h"

namespace corral {
namespace {

bool isTrigger(const btCollisionObject* o) { return !o->hasContactResponse(); }

bool isBoxTrigger(const btCollisionObjectWrapper* w) {
  return isTrigger(w->getCollisionObject()) &&
         w->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

}  // namespace

btCollisionAlgorithm* TriggerTouchAlgorithm::createFor(btCollisionDispatcher& dispatcher,
                                                       btCollisionConfiguration& config,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) {
  // At most one of these can hold, since each requires the opposite side not to be a trigger. That
  // is why passing `first` alone tells the constructor which side is which, and why two triggers
  // get null.
  const bool first = isBoxTrigger(body0) && !isTrigger(body1->getCollisionObject());
  const bool second = isBoxTrigger(body1) && !isTrigger(body0->getCollisionObject());
  if (!first && !second) return nullptr;
  btCollisionAlgorithmCreateFunc* bullets = config.getCollisionAlgorithmCreateFunc(
      body0->getCollisionShape()->getShapeType(), body1->getCollisionShape()->getShapeType());
  btCollisionAlgorithmConstructionInfo ci;
  ci.m_dispatcher1 = &dispatcher;
  void* mem = dispatcher.allocateCollisionAlgorithm(sizeof(TriggerTouchAlgorithm));
  // Built in the dispatcher's memory, so it must end with a destructor call and
  // freeCollisionAlgorithm, not with delete.
  return new (mem) TriggerTouchAlgorithm(ci, *bullets, body0, body1, first);
}

TriggerTouchAlgorithm::TriggerTouchAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                             btCollisionAlgorithmCreateFunc& bullets,
                                             const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             bool triggerFirst)
    : btCollisionAlgorithm(ci),
      bullets_(bullets),
      triggerFirst_(triggerFirst),
      boxPair_(body0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
               body1->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
  const btCollisionObject* o0 = body0->getCollisionObject();
  const btCollisionObject* o1 = body1->getCollisionObject();
  // Asked only once: a box pair refused here has no manifold for its whole life, and
  // processCollision returns early for it.
  if (boxPair_ && m_dispatcher->needsCollision(o0, o1))
    manifold_ = m_dispatcher->getNewManifold(o0, o1);
}

TriggerTouchAlgorithm::~TriggerTouchAlgorithm() {
  // Bullet's algorithm was built on the manifold, so it goes before the manifold is released.
  if (bulletAlgorithm_) {
    bulletAlgorithm_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(bulletAlgorithm_);
  }
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void TriggerTouchAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& info,
                                             btManifoldResult* result) {
  if (!manifold_) {
    if (boxPair_) return;  // as Bullet's box algorithm without a manifold
    manifold_ =
        m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  }
  result->setPersistentManifold(manifold_);
  const btCollisionObjectWrapper* trigger = triggerFirst_ ? body0 : body1;
  const btCollisionObjectWrapper* other = triggerFirst_ ? body1 : body0;
  // The body's pose in the trigger's frame, so two that move together count as still: a trigger at
  // x = 5 and a body at x = 7, both unturned, give 2, and still give 2 after both move by 3.
  const btTransform rel = trigger->getWorldTransform().inverseTimes(other->getWorldTransform());
  // One point inside is all a trigger reads; where and how deep does not matter.
  auto touch = [&] {
    result->addContactPoint(btVector3(0, 1, 0), other->getWorldTransform().getOrigin(), -1);
  };
  // The clearance covers sliding but not turning, so the basis must match exactly. Distance is
  // measured from the pose where the answer was settled, not from the last step, so slow drift
  // adds up and cannot creep past the limit. With a clearance of 0.5, a move of (0.3, 0.3, 0)
  // gives 0.18 < 0.25 and the answer stands.
  if (clearance_ > 0 && rel.getBasis() == settledAt_.getBasis() &&
      (rel.getOrigin() - settledAt_.getOrigin()).length2() < clearance_ * clearance_) {
    if (settledTouching_) touch();  // still as it was, beyond doubt
    return;
  }
  // Forgotten before asking again, so an Unsure result leaves nothing remembered and the next step
  // tests afresh.
  clearance_ = 0;
  btScalar clearance = 0;
  // A static body is never moved by what touches it: the flush case (a trigger riding on the
  // ground) is settled by the geometry instead of Bullet's box test on every step.
  const TriggerTouch answer = triggerTouchIn(
      *static_cast<const btBoxShape*>(trigger->getCollisionShape()), rel,
      *other->getCollisionShape(), other->getCollisionObject()->isStaticObject(), &clearance);
  if (answer != TriggerTouch::Unsure) {
    settledAt_ = rel;
    clearance_ = clearance;
    settledTouching_ = answer == TriggerTouch::Touching;
  }
  switch (answer) {
    case TriggerTouch::Apart:
      return;
    case TriggerTouch::Touching:
      touch();
      return;
    case TriggerTouch::Unsure:
      break;
  }
  // Made at the first Unsure answer and then kept for the life of the pair.
  if (!bulletAlgorithm_) {
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = m_dispatcher;
    ci.m_manifold = manifold_;
    if (boxPair_) {
      // Bullet's factory for two boxes would make a manifold of the algorithm's own.
      void* mem = m_dispatcher->allocateCollisionAlgorithm(sizeof(btBoxBoxCollisionAlgorithm));
      bulletAlgorithm_ = new (mem) btBoxBoxCollisionAlgorithm(manifold_, ci, body0, body1);
    } else {
      // bullets_ was looked up by the shape types of body0 and body1 in this order, so they are
      // passed on unswapped, whichever one is the trigger.
      bulletAlgorithm_ = bullets_.CreateCollisionAlgorithm(ci, body0, body1);
    }
  }
  bulletAlgorithm_->processCollision(body0, body1, info, result);
  // Bullet's algorithm refreshes the points of a manifold it owns; this one is ours.
  result->refreshContactPoints();
}

}  // namespace corral
