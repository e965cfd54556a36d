#include "content/field_streamer.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"

namespace corral::content {

void FieldStreamer::fixedUpdate() {
  Engine& e = engine();
  GameObject* c = e.scenes().resolve(collector);
  if (!c) return;
  float z = c->position().z;
  int here = 1;
  for (std::size_t j = 0; j < stageBegin.size(); ++j)
    if (z >= stageBegin[j]) here = static_cast<int>(j) + 1;
  // The stage being played and the next one are simulated, so the next stage's bodies have
  // settled long before the collector is carried onto them.
  // A bounded batch per physics step, which puts them into the world: a large stage never
  // stalls one step, and frames without a step cannot pile two batches onto the next.
  const int want = here + 1;
  int budget = kPerStep;
  while (through_ < want && through_ < static_cast<int>(stages.size()) && budget > 0) {
    auto& group = stages[static_cast<std::size_t>(through_)];
    for (; next_ < group.size() && budget > 0; ++next_, --budget)
      if (Collider* col = e.scenes().resolve(group[next_])) col->setFrozen(false);
    if (next_ == group.size()) {
      ++through_;
      next_ = 0;
    }
  }
}

}  // namespace corral::content
