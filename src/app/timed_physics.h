#pragma once
// A physics backend that times the steps of another: the run's statistics compare the frame
// with the physics step of the same world.

#include <chrono>
#include <memory>

#include "platform/physics.h"

namespace corral {

class TimedPhysics final : public PhysicsBackend {
 public:
  explicit TimedPhysics(std::unique_ptr<PhysicsBackend> inner) : inner_(std::move(inner)) {}

  /// Seconds spent stepping since the last call.
  double takeStepSeconds() {
    double s = pending_;
    pending_ = 0;
    return s;
  }
  PhysicsBackend& inner() { return *inner_; }

  BodyId addBody(const Collider& c, Vec3 p, Quat r, int layer) override { return inner_->addBody(c, p, r, layer); }
  void removeBody(BodyId id, bool reportExit) override { inner_->removeBody(id, reportExit); }
  void setPose(BodyId id, Vec3 p, Quat r) override { inner_->setPose(id, p, r); }
  void setLayer(BodyId id, int layer) override { inner_->setLayer(id, layer); }
  void setLayerMatrix(const LayerMatrix& m) override { inner_->setLayerMatrix(m); }
  void setIgnored(BodyId a, BodyId b, bool ignored) override { inner_->setIgnored(a, b, ignored); }
  void setFrozen(BodyId id, bool frozen) override { inner_->setFrozen(id, frozen); }
  void step(float h) override {
    auto t0 = std::chrono::steady_clock::now();
    inner_->step(h);
    pending_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  void movedBodies(std::vector<BodyPose>& out) override { inner_->movedBodies(out); }
  void triggerReports(std::vector<TriggerReport>& out) override { inner_->triggerReports(out); }
  void overlapSphere(Vec3 c, float r, std::vector<Handle>& out) override { inner_->overlapSphere(c, r, out); }
  void overlapBox(Vec3 c, Vec3 h, std::vector<Handle>& out) override { inner_->overlapBox(c, h, out); }
  bool raycast(Vec3 from, Vec3 to, RayHit& hit) override { return inner_->raycast(from, to, hit); }
  std::size_t simulatedBodies() const override { return inner_->simulatedBodies(); }
  std::size_t awakeBodies() const override { return inner_->awakeBodies(); }

 private:
  std::unique_ptr<PhysicsBackend> inner_;
  double pending_ = 0;
};

}  // namespace corral
