/*
 * Keeps the latest hits and works out the look of their flash and shards from age alone. add()
 * appends a hit, update() ages and drops them, and flash() and shard() store nothing, so they can
 * be asked repeatedly at the same age.
 */
#include "platform/hit_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/mesh_renderer.h"

namespace corral {

void HitEffects::add(const GameObject& body) {
  const auto* mr = body.getComponent<MeshRenderer>();
  if (!mr || !mr->visible) return;
  // The front is the oldest hit; dropping it keeps the list within its reserved memory.
  if (items_.size() == kCapacity) items_.erase(items_.begin());
  items_.push_back({body.position() + mr->offset(), mr->size().x, mr->color, 0});
}

void HitEffects::update(float dt) {
  if (items_.empty()) return;
  for (Hit& h : items_) h.age += dt;
  std::erase_if(items_, [](const Hit& h) { return h.age >= std::max(kFlash, kShards); });
}

bool HitEffects::flash(const Hit& h, float& size, float& alpha) {
  const float f = h.age / kFlash;
  if (f >= 1) return false;
  size = h.size * (1.5f + 3.5f * f);
  // Halfway through, f = 0.5 gives 3.25 times the size and an alpha of 0.225.
  alpha = 0.9f * (1.0f - f) * (1.0f - f);
  return true;
}

bool HitEffects::shard(const Hit& h, int i, ShardLook& out) {
  const float u = h.age / kShards;
  if (u >= 1) return false;
  // Spread evenly around, each a little higher or lower, thrown up and falling back.
  const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(kShardCount);
  const float up = 2.5f + 1.5f * static_cast<float>(i % 3);
  const float speed = 2.6f + 0.5f * static_cast<float>(i % 2);
  const float t = h.age;
  out.pos = h.at + Vec3{std::cos(a) * speed * t, up * t - 4.9f * t * t, std::sin(a) * speed * t};
  // Shards that have fallen slide on just above height 0.
  out.pos.y = std::max(out.pos.y, 0.05f);
  out.rotation = Quat::axisAngle({std::sin(a), 1, std::cos(a)}, 9.0f * t);
  out.size = h.size * 0.32f * (1.0f - 0.6f * u);
  return true;
}

}  // namespace corral
