#pragma once
// Unit meshes of each MeshKind, fitting the box [-0.5, 0.5]^3: instances scale them by their
// size. Few vertices each: software renderers pay for vertex work on one thread.

#include <cstdint>
#include <vector>

#include "platform/mesh_renderer.h"

namespace corral::gl {

struct MeshData {
  std::vector<float> vertices;         // position xyz, normal xyz
  std::vector<std::uint16_t> indices;  // triangles, counter-clockwise seen from outside
};

/// MeshKind::Sphere is a flat polygon of kBallSides around +z, circumscribing the circle of
/// radius 0.5 in the plane z = 0: its shaders lay it over the body's outline and ray trace the
/// body inside it.
MeshData buildMesh(MeshKind kind);
// A multiple of 4, so that the polygon fits the unit box. Fewer sides cost fewer triangles on
// the renderer's one setup thread, more, fewer pixels ray traced outside the body: under
// llvmpipe a square (2 triangles, 27% beyond the disc) beat an octagon (6, 5%) on level 17.
constexpr int kBallSides = 4;

/// The cube cut into sections along one axis, for long boxes (ground plates, walls): light
/// and fog are worked out per vertex, and a face as long as the field needs vertices along
/// it for the fog to deepen with distance.
enum class BoxAlong { X, Z };
constexpr int kLongBoxSections = 16;
MeshData buildLongBox(BoxAlong axis);

}  // namespace corral::gl
