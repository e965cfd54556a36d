#include "platform/physics_glue.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"

namespace corral {

PhysicsGlue::PhysicsGlue(Engine& e, PhysicsBackend& backend) : engine_(e), physics_(e, backend) {
  resetReports();
}

void PhysicsGlue::resetReports() {
  // A step that swallows a heap of bodies should not grow the list mid-play; a big level's
  // growth beyond that is given back with the level.
  constexpr std::size_t kReserved = 512;
  if (reports_.capacity() > kReserved) std::vector<TriggerReport>().swap(reports_);
  reports_.clear();
  reports_.reserve(kReserved);
}

void PhysicsGlue::step(float h) {
  physics_.preStep();
  physics_.step(h);
  reports_.clear();
  physics_.postStep(reports_);
  dispatch();
}

void PhysicsGlue::report(TriggerPhase phase, Collider& trigger, Collider& other) {
  reports_.clear();
  reports_.push_back({phase, trigger.handle(), other.handle()});
  dispatch();
}

void PhysicsGlue::clear() {
  physics_.clear();
  resetReports();
}

void PhysicsGlue::dispatch() {
  for (std::size_t r = 0; r < reports_.size(); ++r) {
    const TriggerReport rep = reports_[r];
    Component* trig = engine_.scenes().resolve(rep.trigger);
    Component* other = engine_.scenes().resolve(rep.other);
    if (!trig || !other || trig->removed() || other->removed()) continue;
    GameObject& obj = trig->gameObject();
    for (std::size_t i = 0; i < obj.components().size(); ++i) {
      Component& c = *obj.components()[i];
      if (other->removed()) break;  // an earlier handler removed it: no report names it
      if (!c.classInfo().frameSteps() || !SceneRegistry::canStep(c)) continue;
      auto& col = static_cast<Collider&>(*other);
      switch (rep.phase) {
        case TriggerPhase::Enter:
          c.onTriggerEnter(col);
          break;
        case TriggerPhase::Stay:
          c.onTriggerStay(col);
          break;
        case TriggerPhase::Exit:
          c.onTriggerExit(col);
          break;
      }
    }
  }
  reports_.clear();
}

}  // namespace corral
