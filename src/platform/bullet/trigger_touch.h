#pragma once
// Whether a body touches a box trigger, answered from its shape's bounds where the answer is
// certain. A trigger only needs to know if the shapes touch, yet Bullet's pair algorithm finds
// contact points and, for a body inside it, a penetration depth (GJK then EPA): most of what a
// moving trigger costs. Here a body clearly apart or clearly inside is settled by a few
// projections, and only one the projections cannot settle, or within a hair of touching, is
// left to Bullet: every answer is the one Bullet's algorithm gives.

#include <btBulletCollisionCommon.h>

namespace corral {

enum class TriggerTouch { Apart, Touching, Unsure };

/// How `other` at `otherPose` stands to the box trigger at `boxPose`, the shapes taken as
/// Bullet's algorithm for the pair takes them (two boxes sharp; otherwise each shape with its
/// margin, which rounds a box's edges within its extents and a hull's around its points).
/// When Apart or Touching, `*clearance` (if given) is how far beyond the doubt that is so
/// (apart by, or a point of the body inside by): the answer stays while the body, turned as
/// it is in the trigger's frame, moves in that frame by less than this.
TriggerTouch triggerTouch(const btBoxShape& box, const btTransform& boxPose,
                          const btCollisionShape& other, const btTransform& otherPose,
                          btScalar* clearance = nullptr);
/// The same, given the body's pose in the trigger's frame. `settleFlush`: a box lying flush
/// on the trigger's faces or a hair from them, turned only by quarter turns, is judged here
/// too, by the exact geometry (touching at no distance), where Bullet's answer hangs on the
/// rounding of its arithmetic: for bodies nothing acts on, such as static ground.
TriggerTouch triggerTouchIn(const btBoxShape& box, const btTransform& otherInBox,
                            const btCollisionShape& other, bool settleFlush = false,
                            btScalar* clearance = nullptr);

}  // namespace corral
