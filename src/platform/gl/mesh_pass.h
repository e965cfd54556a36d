#pragma once
// The bodies: every visible MeshRenderer the camera can see, swallowed bodies on their way
// into the mouth and a hostile body's shards among them, one instanced draw call per mesh kind
// (long boxes, the ground plates and walls, have a mesh cut into sections). Opaque bodies are
// drawn first with depth writes, the translucent ones in a second pass over them. Spheres have
// programs of their own, which ray trace them in their polygon.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/contact_shadows.h"
#include "platform/gl/render_stats.h"
#include "platform/gl/scene_view.h"
#include "platform/gl/shaders.h"
#include "platform/mesh_renderer.h"

namespace corral {
class Effects;
class Engine;
}  // namespace corral

namespace corral::gl {

class MeshPass {
 public:
  /// A box this long on the ground (a plate, a wall) is drawn cut into sections along its length.
  static constexpr float kLongBox = 6.0f;
  /// Below this alpha a body is drawn in the translucent pass.
  static constexpr float kOpaqueAlpha = 0.99f;

  MeshPass();
  /// Makes its programs and one GPU mesh per slot, the context current; a failure goes to
  /// `error`.
  void build(GlFlavor flavor, std::string& error);
  /// Deletes the GL objects (or forgets them when the context died with them).
  void release();
  void forget();

  /// Empties this frame's instance lists.
  void clear();
  /// The bodies in view, in their objects' creation order (depth ties and blending depend on
  /// it); each one standing on the ground may leave a contact shadow. Returns how many the
  /// camera could not see.
  std::size_t collectBodies(Engine& engine, const SceneView& view, ContactShadows& shadows);
  /// The effects drawn as bodies: swallowed ones on their way in, a hostile body's shards.
  void collectEffects(const Effects& effects);
  /// One mesh instance into its kind's list, opaque or translucent by its colour.
  void add(MeshKind mesh, Vec3 pos, Quat rotation, Vec3 size, Color color);
  /// Draws the opaque or the translucent instances collected, one call per mesh slot used.
  void draw(const SceneView& view, bool translucent, RenderStats& stats);

 private:
  struct Instance {
    float pos[3], rot[4], scale[3];
    std::uint8_t color[4];
  };
  struct MeshGpu {
    unsigned vao = 0, vbo = 0, ibo = 0, instances = 0;
    int indexCount = 0;
    std::size_t capacity = 0;  // instances the instance buffer holds
  };
  struct SeenBody {
    const MeshRenderer* body;
    Vec3 centre;
  };
  // A GPU mesh per MeshKind, then the long boxes (buildLongBox: along x, along z).
  static constexpr int kMeshSlots = static_cast<int>(MeshKind::Count) + 2;
  static constexpr int kBuckets = kMeshSlots * 2;  // opaque, translucent

  static int slot(MeshKind mesh, Vec3 size);
  void uploadMesh(int slot);
  void begin(const SceneView& view, bool translucent);  // programs set up, the plain one in use
  void upload(MeshGpu& m, const std::vector<Instance>& bucket);

  unsigned plain_ = 0, plainTranslucent_ = 0, ball_ = 0, ballTranslucent_ = 0;
  std::array<MeshGpu, static_cast<std::size_t>(kMeshSlots)> meshes_{};
  std::array<std::vector<Instance>, kBuckets> buckets_;
  std::vector<SeenBody> seen_;  // bodies the index found in view, this frame
};

}  // namespace corral::gl
