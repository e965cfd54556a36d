#include "content/field_streamer.h"

#include "platform/engine.h"

namespace corral::content {

void FieldStreamer::update() {
  Engine& e = engine();
  GameObject* c = e.resolve(collector);
  if (!c) return;
  float z = c->position().z;
  int here = 1;
  for (std::size_t j = 0; j < stageBegin.size(); ++j)
    if (z >= stageBegin[j]) here = static_cast<int>(j) + 1;
  // The stage being played and the next one are simulated, so the next stage's bodies have
  // settled long before the collector is carried onto them.
  const int want = here + 1;
  while (through_ < want && through_ < static_cast<int>(stages.size())) {
    for (Ref<Collider> r : stages[static_cast<std::size_t>(through_)])
      if (Collider* col = e.resolve(r)) col->setFrozen(false);
    ++through_;
  }
}

}  // namespace corral::content
