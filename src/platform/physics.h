#pragma once
// Physics as the game sees it: colliders on objects, trigger reports, layers and ignored
// pairs. A backend (platform/bullet/) simulates; the engine never lets game code touch the
// world during a step: reports are collected after the step and dispatched afterwards.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace corral {

/// Box, Cylinder (upright, diameter size.x, height size.y) and Prism (a triangle of base
/// size.x and height size.y standing on the ground, size.z long) take `size`; Sphere and
/// Capsule take `radius` (and `height`).
enum class Shape : std::uint8_t { Box, Sphere, Capsule, Cylinder, Prism };
enum class BodyType : std::uint8_t { Static, Kinematic, Dynamic };
enum class TriggerPhase : std::uint8_t { Enter, Stay, Exit };

using BodyId = std::uint32_t;
inline constexpr BodyId kNoBody = 0;

inline constexpr int kLayers = 32;

/// Which layers collide with which; symmetric. All pairs collide by default.
class LayerMatrix {
 public:
  LayerMatrix() { rows_.fill(0xffffffffu); }
  void set(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return;
    auto bitA = 1u << a, bitB = 1u << b;
    rows_[a] = collide ? (rows_[a] | bitB) : (rows_[a] & ~bitB);
    rows_[b] = collide ? (rows_[b] | bitA) : (rows_[b] & ~bitA);
  }
  bool collides(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return false;
    return (rows_[a] >> b) & 1u;
  }
  std::uint32_t mask(int layer) const { return layer >= 0 && layer < kLayers ? rows_[layer] : 0; }

 private:
  std::array<std::uint32_t, kLayers> rows_{};
};

class Collider : public Builtin<Collider> {
 public:
  static std::string className() { return "Collider"; }

  Shape shape = Shape::Box;
  Vec3 size{1, 1, 1};   // box, cylinder, prism: full extents
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule: total height along its y axis
  Vec3 center{};        // offset from the object's origin, in its own axes
  BodyType bodyType = BodyType::Static;
  bool isTrigger = false;
  float mass = 1.0f;
  float friction = 0.5f;
  float restitution = 0.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  /// Kept out of the simulation (drawn, not simulated) until unfrozen.
  bool frozen = false;
  /// Placed by its layout resting on something that holds it from below (the ground, a
  /// shelf): a dynamic body enters the world asleep without a query for its support.
  bool laidAtRest = false;

  BodyId body() const { return body_; }
  void setFrozen(bool on);

  void onEnable() override;
  void onDisable() override;

 private:
  friend class Physics;
  BodyId body_ = kNoBody;
  std::size_t slot_ = 0;  // index in Physics::colliders_
};

struct TriggerReport {
  TriggerPhase phase;
  Handle trigger;  // collider component
  Handle other;    // collider component
};

struct BodyPose {
  Handle collider;
  Vec3 position;
  Quat rotation;
};

struct RayHit {
  Handle collider{};
  Vec3 point{};
  float distance = 0;
};

/// What a physics backend provides. Handles passed in and out are collider component handles.
class PhysicsBackend {
 public:
  virtual ~PhysicsBackend() = default;
  virtual BodyId addBody(const Collider& c, Vec3 position, Quat rotation, int layer) = 0;
  /// `reportExit`: the body leaves the world while its object lives on (deactivated), so
  /// triggers it was inside report an exit; a removed object gets no further report.
  virtual void removeBody(BodyId id, bool reportExit) = 0;
  /// Kinematic and static bodies follow their object; dynamic ones are teleported.
  virtual void setPose(BodyId id, Vec3 position, Quat rotation) = 0;
  virtual void setLayer(BodyId id, int layer) = 0;
  virtual void setLayerMatrix(const LayerMatrix& m) = 0;
  virtual void setIgnored(BodyId a, BodyId b, bool ignored) = 0;
  virtual void setFrozen(BodyId id, bool frozen) = 0;
  virtual void step(float h) = 0;
  /// Appends the dynamic bodies that moved in the last step.
  virtual void movedBodies(std::vector<BodyPose>& out) = 0;
  /// Appends the trigger reports of the last step, in a deterministic order.
  virtual void triggerReports(std::vector<TriggerReport>& out) = 0;
  virtual void overlapSphere(Vec3 center, float radius, std::vector<Handle>& out) = 0;
  virtual void overlapBox(Vec3 center, Vec3 halfExtents, std::vector<Handle>& out) = 0;
  virtual bool raycast(Vec3 from, Vec3 to, RayHit& hit) = 0;
  /// Bodies in the simulation (not frozen), for statistics.
  virtual std::size_t simulatedBodies() const = 0;
  /// Dynamic bodies the last step simulated (awake), for statistics.
  virtual std::size_t awakeBodies() const = 0;
};

/// No simulation at all: tests report triggers through the engine's entry point. Test
/// doubles derive from it and override only the steps they script.
class NullPhysics : public PhysicsBackend {
 public:
  BodyId addBody(const Collider&, Vec3, Quat, int) override { return ++next_; }
  void removeBody(BodyId, bool) override {}
  void setPose(BodyId, Vec3, Quat) override {}
  void setLayer(BodyId, int) override {}
  void setLayerMatrix(const LayerMatrix&) override {}
  void setIgnored(BodyId, BodyId, bool) override {}
  void setFrozen(BodyId, bool) override {}
  void step(float) override {}
  void movedBodies(std::vector<BodyPose>&) override {}
  void triggerReports(std::vector<TriggerReport>&) override {}
  void overlapSphere(Vec3, float, std::vector<Handle>&) override {}
  void overlapBox(Vec3, Vec3, std::vector<Handle>&) override {}
  bool raycast(Vec3, Vec3, RayHit&) override { return false; }
  std::size_t simulatedBodies() const override { return 0; }
  std::size_t awakeBodies() const override { return 0; }

 private:
  BodyId next_ = 0;
};

class Engine;

/// The engine's side of physics: keeps the backend in step with the scene objects.
class Physics {
 public:
  explicit Physics(Engine& e, PhysicsBackend& backend) : engine_(e), backend_(&backend) {}

  PhysicsBackend& backend() { return *backend_; }
  LayerMatrix& layers() { return layers_; }
  /// Sends the layer matrix to the backend; call after changing layers().
  void applyLayerMatrix() { backend_->setLayerMatrix(layers_); }

  /// Ignore (or stop ignoring) contacts between two colliders. Either empty: nothing.
  void ignoreCollision(const Collider* a, const Collider* b, bool ignore = true);

  // ---- engine side ----
  void add(Collider& c);
  void remove(Collider& c);
  void layerChanged(GameObject& o);
  /// An object with bodies moved (or one of its ancestors did): its poses go out next step.
  void objectMoved(GameObject& o);
  /// Pushes the bodies of moved objects and pending layer changes.
  void preStep();
  void step(float h) { backend_->step(h); }
  /// Writes moved dynamic bodies back to their objects and collects the trigger reports.
  void postStep(std::vector<TriggerReport>& reports);
  void clear();

  /// Bodies in the backend, order of adding.
  std::size_t bodyCount() const { return colliders_.size() - holes_; }

 private:
  struct Entry {
    Collider* collider;  // null: a hole left by a removed collider
    const GameObject* object;
    std::uint32_t syncedVersion;  // object transform version last pushed or written back
  };

  Engine& engine_;
  PhysicsBackend* backend_;
  LayerMatrix layers_;
  std::vector<Entry> colliders_;  // order of adding
  std::size_t holes_ = 0;
  std::vector<Handle> layerDirty_;    // objects whose layer changed
  std::vector<Handle> movedObjects_;  // objects moved since the last step, each once
  std::vector<BodyPose> moved_;
};

}  // namespace corral
