#pragma once
// What a scene object looks like: the renderer draws every active object that carries one.
// Bodies of one mesh kind are drawn together in one instanced call, so a field of thousands
// costs a handful of calls; the colour is per object.

#include <cstdint>
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace corral {

enum class MeshKind : std::uint8_t {
  Cube,      // box of `size` (full extents)
  Sphere,    // ellipsoid inscribed in `size`; size {d, d, d} is a ball of diameter d
  Capsule,   // along the object's y axis: width size.x, total height size.y
  Cylinder,  // along y: diameter size.x (and z), height size.y
  Cone,      // along y, tip up: base diameter size.x, height size.y
  Plane,     // flat on x/z, facing +y: size.x by size.z (size.y ignored)
  Ring,      // flat annulus on x/z, facing +y: outer diameter size.x, inner 60 % of it
  Prism,     // a triangle of base size.x and height size.y (tip up), size.z long
  Count,
};

class MeshRenderer : public Builtin<MeshRenderer> {
 public:
  static std::string className() { return "MeshRenderer"; }
  MeshKind mesh = MeshKind::Cube;
  Color color{};
  /// Off: the object is not drawn (its physics and logic go on).
  bool visible = true;

  /// Full extents in the object's own axes (the engine's transform has no scale).
  Vec3 size() const { return size_; }
  void setSize(Vec3 s);
  /// Offset of the mesh centre from the object's origin, in the object's own axes.
  Vec3 offset() const { return offset_; }
  void setOffset(Vec3 o);

 private:
  friend class BodyIndex;
  // Through setters: where the body is drawn is kept in the engine's body index.
  Vec3 size_{1, 1, 1};
  Vec3 offset_{};
  std::uint32_t indexEntry_ = 0xffffffffu;  // BodyIndex::kNone
};

}  // namespace corral
