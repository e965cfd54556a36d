#include "platform/swallow_effects.h"

#include <algorithm>

#include "platform/game_object.h"

namespace corral {

void SwallowEffects::add(const GameObject& body, const GameObject& into) {
  const auto* mr = body.getComponent<MeshRenderer>();
  if (!mr || !mr->visible) return;
  Swallow s;
  s.mesh = mr->mesh;
  s.rotation = body.rotation();
  s.from = body.position() + s.rotation.rotate(mr->offset());
  s.mouth = into.position();
  s.size = mr->size();
  s.color = mr->color;
  s.into = &into;
  if (items_.size() < kCapacity) {
    items_.push_back(s);
    return;
  }
  items_[next_] = s;
  next_ = (next_ + 1) % kCapacity;
}

void SwallowEffects::update(float dt) {
  if (items_.empty()) return;
  for (Swallow& s : items_) s.age += dt;
  std::erase_if(items_, [](const Swallow& s) { return s.age >= kFall + kFlash; });
  if (next_ >= items_.size()) next_ = 0;
}

SwallowLook SwallowEffects::look(const Swallow& s) {
  SwallowLook l;
  if (s.age < kFall) {
    // Pulled in faster and faster, sinking below the rim, shrinking to nothing.
    float u = s.age / kFall;
    float pull = u * u;
    l.body = true;
    l.pos = s.from + (s.mouth - s.from) * pull + Vec3{0, -0.25f * pull, 0};
    l.size = s.size * (1.0f - 0.9f * u);
  }
  float f = (s.age - kFall * 0.7f) / kFlash;
  if (f >= 0 && f < 1) {
    l.flash = true;
    l.flashSize = 0.4f + 0.7f * f;
    l.flashAlpha = 0.7f * (1.0f - f * f);
  }
  return l;
}

}  // namespace corral
