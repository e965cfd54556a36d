#include "platform/bullet/trigger_touch.h"

#include <algorithm>
#include <cmath>

namespace corral {
namespace {

// Bullet's algorithms find distances to well within this; past it either way, their answer
// is certain.
constexpr btScalar kSure = 0.005f;

btScalar boxReach(const btVector3& h, const btVector3& axis) {
  return h.x() * std::fabs(axis.x()) + h.y() * std::fabs(axis.y()) + h.z() * std::fabs(axis.z());
}

btVector3 unit(int i) {
  btVector3 a(0, 0, 0);
  a[i] = 1;
  return a;
}

/// Apart by more than the doubt: how much more, into `clearance`.
TriggerTouch apart(btScalar separation, btScalar* clearance) {
  if (clearance) *clearance = separation - kSure;
  return TriggerTouch::Apart;
}

/// Touching with a point of the body that deep inside the trigger beyond the doubt.
TriggerTouch touching(btScalar depth, btScalar* clearance) {
  if (clearance) *clearance = depth;
  return TriggerTouch::Touching;
}

TriggerTouch judge(btScalar separation, btScalar* clearance) {
  if (separation > kSure) return apart(separation, clearance);
  if (separation < -kSure) return touching(-separation - kSure, clearance);
  return TriggerTouch::Unsure;
}

/// The trigger as Bullet's general algorithm sees it: its box shrunk by its margin (`core`),
/// rounded by the margin again.
struct Rounded {
  btVector3 core;
  btScalar margin;
};

/// Sphere at `c` in the trigger's frame: Bullet's own geometry, exactly (a point rounded by the
/// radius against the rounded box).
TriggerTouch sphere(const Rounded& t, const btVector3& c, btScalar r, btScalar* clearance) {
  btVector3 out(0, 0, 0);
  for (int i = 0; i < 3; ++i) out[i] = std::max<btScalar>(0, std::fabs(c[i]) - t.core[i]);
  return judge(out.length() - r - t.margin, clearance);
}

/// Whether the segment from `p` to `q` passes through the box of half extents `h` shrunk by
/// the margin of doubt: then a point of the segment lies that deep inside the box, and
/// `*depth` (if given) is how much deeper still a point of it lies.
bool crossesDeep(const btVector3& h, const btVector3& p, const btVector3& q,
                 btScalar* depth = nullptr) {
  btScalar enter = 0, leave = 1;  // the part of the segment inside the slabs so far
  const btVector3 d = q - p;
  for (int i = 0; i < 3; ++i) {
    const btScalar lo = -(h[i] - kSure), hi = h[i] - kSure;
    if (hi <= 0) return false;  // a box thinner than the doubt holds nothing deep
    if (std::fabs(d[i]) < 1e-12f) {
      if (p[i] <= lo || p[i] >= hi) return false;
      continue;
    }
    btScalar t0 = (lo - p[i]) / d[i], t1 = (hi - p[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter >= leave) return false;
  }
  if (depth) {
    const btVector3 m = p + d * ((enter + leave) / 2);
    *depth = BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) *depth = std::min(*depth, h[i] - kSure - std::fabs(m[i]));
    *depth = std::max<btScalar>(0, *depth);
  }
  return true;
}

/// Whether an edge of box `e` (at `c`, basis `rot` in the frame of box `h`) passes deep
/// through box `h`. Two boxes that overlap have an edge of one through the other, or one
/// holds the other whole (its centre's own edges lie inside then too).
bool edgeThrough(const btVector3& h, const btMatrix3x3& rot, const btVector3& c, const btVector3& e,
                 btScalar* depth) {
  btVector3 corner[8];
  for (int k = 0; k < 8; ++k)
    corner[k] = c + rot * btVector3((k & 1) ? e.x() : -e.x(), (k & 2) ? e.y() : -e.y(),
                                    (k & 4) ? e.z() : -e.z());
  for (int k = 0; k < 8; ++k)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(k & bit) && crossesDeep(h, corner[k], corner[k | bit], depth)) return true;
  return false;
}

/// Box with half extents `e`, basis `rot` and centre `c` in the trigger's frame, as Bullet's
/// box algorithm sees two boxes (sharp). Apart: a face axis of either, or a well-conditioned
/// edge axis, separates them. Touching: an edge of one passes deep through the other.
TriggerTouch box(const btVector3& h, const btMatrix3x3& rot, const btVector3& c, const btVector3& e,
                 bool settleFlush, btScalar* clearance) {
  btScalar a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = std::fabs(rot[i][j]);
  const btMatrix3x3 back = rot.transpose();
  const btVector3 cb = back * c;     // the trigger's centre is at -cb in the box's frame
  btScalar worst = -BT_LARGE_FLOAT;  // largest separation along a face axis (negative: overlap)
  for (int i = 0; i < 3; ++i) {
    worst = std::max(worst,
                     std::fabs(c[i]) - h[i] - (e[0] * a[i][0] + e[1] * a[i][1] + e[2] * a[i][2]));
    worst = std::max(worst,
                     std::fabs(cb[i]) - e[i] - (h[0] * a[0][i] + h[1] * a[1][i] + h[2] * a[2][i]));
  }
  if (worst > kSure) return apart(worst, clearance);
  // Overlapping less than the doubt along an axis, they cannot overlap deeper: a box lying
  // on another, flush.
  const bool shallow = worst >= -kSure;
  // The axis across trigger edge i and box edge j, of length sin of their angle; nearly
  // parallel edges are left out (the faces' axes nearly cover them, and only Apart is read).
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar len = std::sqrt(std::max<btScalar>(0, 1 - rot[i][j] * rot[i][j]));
      if (len < 0.1f) continue;
      const btScalar dist = std::fabs(c[i2] * rot[i1][j] - c[i1] * rot[i2][j]);
      const btScalar ra = h[i1] * a[i2][j] + h[i2] * a[i1][j];
      const btScalar rb = e[j1] * a[i][j2] + e[j2] * a[i][j1];
      if (dist - ra - rb > kSure * len) return apart((dist - ra - rb) / len, clearance);
    }
  }
  if (shallow) {
    // Turned only by quarter turns, the face axes are every axis there is: they touch exactly
    // when none of them separates the boxes.
    bool square = true;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) square = square && (a[i][j] <= 1e-6f || a[i][j] >= 1 - 1e-6f);
    if (!settleFlush || !square) return TriggerTouch::Unsure;
    return worst > 0 ? TriggerTouch::Apart : TriggerTouch::Touching;
  }
  btScalar depth = 0;
  if (edgeThrough(h, rot, c, e, &depth) || edgeThrough(e, back, -cb, h, &depth))
    return touching(depth, clearance);
  return TriggerTouch::Unsure;
}

/// Any other convex shape (with its margin, as Bullet's algorithm sees it): apart when the
/// trigger's or the shape's own axes separate them; touching when the segment from the shape's
/// centre (which every shape of the backend contains) to its farthest point in some direction
/// passes through the trigger's core, so the two overlap at least that deep.
TriggerTouch convex(const Rounded& t, const btMatrix3x3& rot, const btVector3& c,
                    const btConvexShape& shape, btScalar* clearance) {
  auto farthest = [&](const btVector3& n) {
    return c + rot * shape.localGetSupportingVertex(rot.transpose() * n);
  };
  auto separation = [&](const btVector3& n) {
    const btScalar reach = boxReach(t.core, n) + t.margin;
    return std::max(farthest(-n).dot(n) - reach, -reach - farthest(n).dot(n));
  };
  btScalar worst = -BT_LARGE_FLOAT;
  for (int i = 0; i < 3; ++i)
    worst = std::max({worst, separation(unit(i)), separation(rot.getColumn(i))});
  if (worst > kSure) return apart(worst, clearance);
  if (worst >= -kSure) return TriggerTouch::Unsure;  // too shallow to be certain
  // The shape holds the segment from its centre to each of those points, and to its farthest
  // point towards the trigger (across each of the trigger's slabs its centre lies beyond).
  btVector3 towards(0, 0, 0);
  for (int i = 0; i < 3; ++i)
    if (std::fabs(c[i]) >= t.core[i]) towards[i] = c[i] > 0 ? -1 : 1;
  btScalar depth = 0;
  if (!towards.fuzzyZero() && crossesDeep(t.core, c, farthest(towards), &depth))
    return touching(depth, clearance);
  for (int i = 0; i < 3; ++i)
    if (crossesDeep(t.core, c, farthest(-unit(i)), &depth) ||
        crossesDeep(t.core, c, farthest(unit(i)), &depth))
      return touching(depth, clearance);
  return TriggerTouch::Unsure;
}

}  // namespace

TriggerTouch triggerTouch(const btBoxShape& trigger, const btTransform& boxPose,
                          const btCollisionShape& other, const btTransform& otherPose,
                          btScalar* clearance) {
  return triggerTouchIn(trigger, boxPose.inverseTimes(otherPose), other, false, clearance);
}

TriggerTouch triggerTouchIn(const btBoxShape& trigger, const btTransform& rel,
                            const btCollisionShape& other, bool settleFlush, btScalar* clearance) {
  const btVector3 h = trigger.getHalfExtentsWithMargin();
  const Rounded rounded{trigger.getHalfExtentsWithoutMargin(), trigger.getMargin()};
  // A box thinner than the doubt is Bullet's to judge.
  if (rounded.core[rounded.core.minAxis()] <= kSure) return TriggerTouch::Unsure;
  const btVector3& c = rel.getOrigin();
  switch (other.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return sphere(rounded, c, static_cast<const btSphereShape&>(other).getRadius(), clearance);
    case BOX_SHAPE_PROXYTYPE:
      return box(h, rel.getBasis(), c,
                 static_cast<const btBoxShape&>(other).getHalfExtentsWithMargin(), settleFlush,
                 clearance);
    default:
      if (!other.isConvex()) return TriggerTouch::Unsure;
      return convex(rounded, rel.getBasis(), c, static_cast<const btConvexShape&>(other),
                    clearance);
  }
}

}  // namespace corral
