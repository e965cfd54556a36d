#pragma once
// Bodies seen going into what swallowed them. The game removes a body at once; this keeps a
// copy of its looks that the renderer draws falling and shrinking into the mouth, then a
// small flash there. Stepped on the game clock by the engine; the game never sees it.

#include <cstddef>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/mesh_renderer.h"

namespace corral {

struct Swallow {
  MeshKind mesh = MeshKind::Cube;
  Vec3 from{};   // where the body was taken
  Vec3 mouth{};  // where it goes: the swallower's position, followed while it lives
  Vec3 size{1, 1, 1};
  Quat rotation{};
  Color color{};
  ObjectRef into;
  float age = 0;
};

/// What a renderer draws of one swallow at its age.
struct SwallowLook {
  bool body = false;  // the body is still on its way in
  Vec3 pos{};
  Vec3 size{};
  bool flash = false;  // the flash at the mouth
  float flashSize = 0;
  float flashAlpha = 0;
};

class SwallowEffects {
 public:
  static constexpr float kFall = 0.2f;    // seconds from the take to inside the mouth
  static constexpr float kFlash = 0.16f;  // seconds the flash lasts after that
  static constexpr std::size_t kCapacity = 1024;

  SwallowEffects() { items_.reserve(kCapacity); }
  /// Remembers the looks of `body` (nothing if it has no MeshRenderer) going into `into`.
  void add(const GameObject& body, const GameObject& into);
  /// Ages every swallow by dt; forgets the finished ones.
  void update(float dt);
  void clear() { items_.clear(); }

  std::vector<Swallow>& items() { return items_; }
  const std::vector<Swallow>& items() const { return items_; }
  static SwallowLook look(const Swallow& s);

 private:
  std::vector<Swallow> items_;
  std::size_t next_ = 0;  // slot the next swallow replaces once full
};

}  // namespace corral
