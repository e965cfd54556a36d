#pragma once
// A physics backend that times the steps of another: the run's statistics compare the frame
// with the physics step of the same world.

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/run_stats.h"
#include "app/thread_clock.h"
#include "platform/physics.h"

namespace corral {

class TimedPhysics final : public PhysicsBackend {
 public:
  explicit TimedPhysics(std::unique_ptr<PhysicsBackend> inner) : inner_(std::move(inner)) {}

  /// The steps since the last take(): their time (wall and thread CPU), the longest of them
  /// and the most bodies one of them had awake.
  struct Steps {
    int count = 0;
    double wallSeconds = 0, cpuSeconds = 0;
    double wallMaxSeconds = 0, cpuMaxSeconds = 0;
    std::size_t awakeMax = 0;
  };
  Steps take() {
    Steps s = pending_;
    pending_ = {};
    return s;
  }
  PhysicsBackend& inner() { return *inner_; }
  /// Where each step's time goes as well (null: nowhere).
  RunStats* stats = nullptr;

  BodyId addBody(const Collider& c, Vec3 p, Quat r, int layer) override {
    return inner_->addBody(c, p, r, layer);
  }
  void removeBody(BodyId id, bool reportExit) override { inner_->removeBody(id, reportExit); }
  void setPose(BodyId id, Vec3 p, Quat r) override { inner_->setPose(id, p, r); }
  void setLayer(BodyId id, int layer) override { inner_->setLayer(id, layer); }
  void setLayerMatrix(const LayerMatrix& m) override { inner_->setLayerMatrix(m); }
  void setIgnored(BodyId a, BodyId b, bool ignored) override { inner_->setIgnored(a, b, ignored); }
  void setFrozen(BodyId id, bool frozen) override { inner_->setFrozen(id, frozen); }
  void step(float h) override {
    const double cpu0 = threadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    inner_->step(h);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = threadCpuSeconds() - cpu0;
    ++pending_.count;
    pending_.wallSeconds += wall;
    pending_.cpuSeconds += cpu;
    pending_.wallMaxSeconds = std::max(pending_.wallMaxSeconds, wall);
    pending_.cpuMaxSeconds = std::max(pending_.cpuMaxSeconds, cpu);
    pending_.awakeMax = std::max(pending_.awakeMax, inner_->awakeBodies());
    if (stats) stats->addStep(cpu);
  }
  void movedBodies(std::vector<BodyPose>& out) override { inner_->movedBodies(out); }
  void triggerReports(std::vector<TriggerReport>& out) override { inner_->triggerReports(out); }
  void overlapSphere(Vec3 c, float r, std::vector<Handle>& out) override {
    inner_->overlapSphere(c, r, out);
  }
  void overlapBox(Vec3 c, Vec3 h, std::vector<Handle>& out) override {
    inner_->overlapBox(c, h, out);
  }
  bool raycast(Vec3 from, Vec3 to, RayHit& hit) override { return inner_->raycast(from, to, hit); }
  std::size_t simulatedBodies() const override { return inner_->simulatedBodies(); }
  std::size_t awakeBodies() const override { return inner_->awakeBodies(); }

 private:
  std::unique_ptr<PhysicsBackend> inner_;
  Steps pending_;
};

}  // namespace corral
