#pragma once
// Hostile bodies seen breaking where they touched the collector. The game removes the body at
// once; this keeps its colour and size for a flash where it stood and shards of it flying
// out and falling. Stepped on the game clock by the engine; the game never sees it.

#include <cstddef>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace corral {

struct Hit {
  Vec3 at{};
  float size = 0.5f;
  Color color{};
  float age = 0;
};

/// One shard of a hit at its age.
struct ShardLook {
  Vec3 pos{};
  Quat rotation{};
  float size = 0;
};

class HitEffects {
 public:
  static constexpr float kFlash = 0.3f;   // seconds of the flash
  static constexpr float kShards = 0.7f;  // seconds the shards fly
  static constexpr int kShardCount = 10;
  static constexpr std::size_t kCapacity = 16;

  HitEffects() { items_.reserve(kCapacity); }
  /// Remembers the looks of `body` (nothing if it has no MeshRenderer).
  void add(const GameObject& body);
  void update(float dt);
  void clear() { items_.clear(); }
  const std::vector<Hit>& items() const { return items_; }

  /// The flash at the hit's age: whether it shows, its size and opacity.
  static bool flash(const Hit& h, float& size, float& alpha);
  /// Shard i (0 <= i < kShardCount) at the hit's age: whether it still flies.
  static bool shard(const Hit& h, int i, ShardLook& out);

 private:
  std::vector<Hit> items_;
};

}  // namespace corral
