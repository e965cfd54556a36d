#pragma once
// Unit meshes of each MeshKind, fitting the box [-0.5, 0.5]^3: instances scale them by their
// size. Few vertices each: software renderers pay for vertex work on one thread.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/mesh_renderer.h"

namespace corral::gl {

struct MeshData {
  std::vector<float> vertices;        // position xyz, normal xyz
  std::vector<std::uint16_t> indices;  // triangles, counter-clockwise seen from outside
};

/// MeshKind::Sphere is a cap of the unit hemisphere around +z that its own vertex shader turns
/// to the eye: a pole, then rings of these many vertices at even polar steps, the last on the
/// equator (it becomes the outline).
MeshData buildMesh(MeshKind kind);
// 16 around the outline: rounder than the 80-face ball before. 6 inside, 28 triangles: with
// 4 the light across a ball changed visibly, 8 cost more for no visible gain.
constexpr std::array<int, 2> kCapRings = {6, 16};

/// The cube cut into sections along one axis, for long boxes (ground plates, walls): light
/// and fog are worked out per vertex, and a face as long as the field needs vertices along
/// it for the fog to deepen with distance.
enum class BoxAlong { X, Z };
constexpr int kLongBoxSections = 16;
MeshData buildLongBox(BoxAlong axis);

}  // namespace corral::gl
