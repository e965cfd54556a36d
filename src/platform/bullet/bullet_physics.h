#pragma once
// The physics backend on Bullet (float build). Only this folder includes Bullet headers; the
// rest of the engine and the game see PhysicsBackend.
//
// Bodies: a collider becomes a btRigidBody (static, kinematic or dynamic) or, when it is a
// trigger, a ghost object that follows its object like a kinematic body and never pushes.
// Triggers report non-trigger bodies of other objects whose shapes really touch them
// (a contact point at zero or negative distance), never mere bounding-box overlaps.
// Layer, layer-matrix, ignore and freeze changes are applied at the start of the next step,
// so nothing touches the world while reports are handled.

#include <memory>

#include "platform/physics.h"

namespace corral {

class ConvexCollisionConfig;

class BulletPhysics final : public PhysicsBackend {
 public:
  BulletPhysics();
  ~BulletPhysics() override;
  BulletPhysics(const BulletPhysics&) = delete;
  BulletPhysics& operator=(const BulletPhysics&) = delete;

  /// World gravity; (0, -9.81, 0) unless set.
  void setGravity(Vec3 g);

  BodyId addBody(const Collider& c, Vec3 position, Quat rotation, int layer) override;
  void removeBody(BodyId id, bool reportExit) override;
  void setPose(BodyId id, Vec3 position, Quat rotation) override;
  void setLayer(BodyId id, int layer) override;
  void setLayerMatrix(const LayerMatrix& m) override;
  void setIgnored(BodyId a, BodyId b, bool ignored) override;
  void setFrozen(BodyId id, bool frozen) override;
  /// One simulation step of exactly h seconds (h <= 0: none).
  void step(float h) override;
  void movedBodies(std::vector<BodyPose>& out) override;
  void triggerReports(std::vector<TriggerReport>& out) override;
  /// Non-trigger bodies in the world whose shapes touch the sphere or box, in order of adding.
  void overlapSphere(Vec3 center, float radius, std::vector<Handle>& out) override;
  void overlapBox(Vec3 center, Vec3 halfExtents, std::vector<Handle>& out) override;
  /// Nearest non-trigger body on the segment from `from` to `to`.
  bool raycast(Vec3 from, Vec3 to, RayHit& hit) override;
  std::size_t simulatedBodies() const override;
  std::size_t awakeBodies() const override;

  /// Linear velocity of a dynamic body (zero for others or unknown ids); for tests and tools.
  Vec3 velocity(BodyId id) const;
  /// Whether a body is currently asleep (resting, not simulated until woken).
  bool sleeping(BodyId id) const;
  /// Whether something it collides with holds a body in the world from below: the query a
  /// body gets when it enters unless its layout lays it at rest.
  bool heldFromBelow(BodyId id);

 private:
  struct World;
  void freshWorldIfEmpty();
  // Outlives every world: its contact and algorithm pools are sized once for the largest
  // level and reused by each scene's world, so a scene switch neither frees nor re-touches them.
  std::unique_ptr<ConvexCollisionConfig> config_;
  std::unique_ptr<World> w_;
};

}  // namespace corral
