/*
 * Gathers a frame's bodies and effects into instance lists and draws each list with one instanced
 * call. A list belongs to a mesh slot and to the opaque or the translucent pass, and add chooses
 * both from size and alpha. The lists only grow until clear empties them, so clear comes first in
 * a frame, then the collecting, then the opaque draw and the translucent one. GPU meshes and
 * programs are made once in build and live until release or forget.
 */
#include "platform/gl/mesh_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/meshes.h"
#include "platform/scene_registry.h"

namespace corral::gl {
namespace {

constexpr std::size_t kBucketReserve = 1024, kSeenReserve = 256;
constexpr std::size_t kMinInstances = 256;  // an instance buffer's first size
// A mesh vertex: position, then normal, three floats each; indices are 16 bits.
constexpr GLsizei kVertexStride = 6 * sizeof(float);
constexpr std::size_t kNormalOffset = 3 * sizeof(float), kIndexSize = 2;
constexpr Vec3 kLight{-0.35f, 0.85f, -0.4f};  // towards the sun, before normalising

// Rounds to the nearest step instead of truncating, so 0.5 becomes 128; values outside 0 to 1 are
// clamped first, which keeps the cast in range.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); }

// Where a component stands among its object's own.
std::size_t placeOnObject(const Component& c) {
  const auto& list = c.gameObject().components();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &c) return i;
  // A component missing from the list sorts after all those found in it.
  return list.size();
}

// Describes one field of Instance to the vertex array in use. The pointer call captures the buffer
// bound to GL_ARRAY_BUFFER at that moment, so the instance buffer must be bound first. Bytes are
// normalised, so a stored 255 reads as 1.0 in the shader, and the divisor of 1 steps the attribute
// once per instance rather than once per vertex.
void instanceAttribute(GLuint index, GLint size, GLenum type, std::size_t offset, GLsizei stride) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, type, type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE, stride,
                        reinterpret_cast<void*>(offset));
  glVertexAttribDivisor(index, 1);
}

}  // namespace

MeshPass::MeshPass() {
  for (auto& b : buckets_) b.reserve(kBucketReserve);
  seen_.reserve(kSeenReserve);
}

// Only cubes can be long, and height does not count: {8, 1, 3} goes to the slot cut along x, {2,
// 1, 8} to the one cut along z, and {5, 9, 5} stays an ordinary cube. When x and z are equal and
// long enough, x wins.
int MeshPass::slot(MeshKind mesh, Vec3 size) {
  const int kinds = static_cast<int>(MeshKind::Count);
  if (mesh != MeshKind::Cube || std::max(size.x, size.z) < kLongBox) return static_cast<int>(mesh);
  return size.x >= size.z ? kinds : kinds + 1;
}

void MeshPass::build(GlFlavor flavor, std::string& error) {
  plain_ = linkProgram(flavor, ShaderId::MeshVertex, ShaderId::MeshOpaqueFragment, error);
  plainTranslucent_ = linkProgram(flavor, ShaderId::MeshVertex, ShaderId::MeshFragment, error);
  ball_ = linkProgram(flavor, ShaderId::BallVertex, ShaderId::BallOpaqueFragment, error);
  ballTranslucent_ = linkProgram(flavor, ShaderId::BallVertex, ShaderId::BallFragment, error);
  for (int k = 0; k < kMeshSlots; ++k) uploadMesh(k);
}

// Fills one slot, the kinds first and the two long boxes after them, in the same numbering that
// slot returns. The instance buffer gets a name and a layout here but no storage: capacity stays
// 0, so the first upload allocates it.
void MeshPass::uploadMesh(int k) {
  constexpr int kinds = static_cast<int>(MeshKind::Count);
  const MeshData d = k < kinds ? buildMesh(static_cast<MeshKind>(k))
                               : buildLongBox(k == kinds ? BoxAlong::X : BoxAlong::Z);
  MeshGpu& m = meshes_[static_cast<std::size_t>(k)];
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(float)),
               d.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kVertexStride,
                        reinterpret_cast<void*>(kNormalOffset));
  glGenBuffers(1, &m.ibo);
  // The index buffer's binding is part of the vertex array's state, so it is made while that array
  // is bound and draw need not bind it again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * kIndexSize),
               d.indices.data(), GL_STATIC_DRAW);
  m.indexCount = static_cast<int>(d.indices.size());
  glGenBuffers(1, &m.instances);
  glBindBuffer(GL_ARRAY_BUFFER, m.instances);
  const GLsizei stride = sizeof(Instance);
  // Locations 0 and 1 belong to the mesh's own vertices, so the instance fields take 2 to 5. The
  // offsets come from the struct, and a field added to Instance needs its own attribute here and
  // its value in add.
  instanceAttribute(2, 3, GL_FLOAT, offsetof(Instance, pos), stride);
  instanceAttribute(3, 4, GL_FLOAT, offsetof(Instance, rot), stride);
  instanceAttribute(4, 3, GL_FLOAT, offsetof(Instance, scale), stride);
  instanceAttribute(5, 4, GL_UNSIGNED_BYTE, offsetof(Instance, color), stride);
}

void MeshPass::release() {
  for (MeshGpu& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteBuffers(1, &m.instances);
    glDeleteVertexArrays(1, &m.vao);
  }
  for (unsigned p : {plain_, plainTranslucent_, ball_, ballTranslucent_}) glDeleteProgram(p);
  forget();
}

// Resetting the whole MeshGpu also zeroes its capacity; a stale one would make upload write into a
// new buffer that has no storage yet.
void MeshPass::forget() {
  for (MeshGpu& m : meshes_) m = {};
  plain_ = plainTranslucent_ = ball_ = ballTranslucent_ = 0;
}

// Clearing a vector keeps its memory, so later frames refill the lists without allocating until
// one outgrows its earlier peak.
void MeshPass::clear() {
  for (auto& b : buckets_) b.clear();
}

// Works in three steps: the index reports what the frustum may see, the result is sorted, and only
// then are hidden bodies dropped and the rest added. The returned count is the query's alone, so a
// body in view but switched off is not part of it.
std::size_t MeshPass::collectBodies(Engine& engine, const SceneView& view,
                                    ContactShadows& shadows) {
  seen_.clear();
  const Frustum& frustum = view.frustum;
  const std::size_t culled = engine.scenes().bodies().query(
      [&frustum](Vec3 lo, Vec3 hi) { return frustum.seesBox(lo, hi); },
      [&frustum](Vec3 c, float r) { return frustum.seesSphere(c, r); },
      [this](const MeshRenderer& mr, const BodyIndex::Bound& b) {
        seen_.push_back({&mr, b.centre});
      });
  // The drawing order must not hang on the order in which the index visits bodies. Serial numbers
  // settle it between objects, and the place in the component list settles it between two
  // renderers on one object, which std::sort could otherwise swap from frame to frame.
  std::sort(seen_.begin(), seen_.end(), [](const SeenBody& a, const SeenBody& b) {
    const std::uint64_t sa = a.body->gameObject().serial(), sb = b.body->gameObject().serial();
    if (sa != sb) return sa < sb;
    return placeOnObject(*a.body) < placeOnObject(*b.body);
  });
  for (const SeenBody& s : seen_) {
    const MeshRenderer& mr = *s.body;
    const GameObject& o = mr.gameObject();
    // Being found in the index says only where a body is, so whether it should be drawn is checked
    // here. Rotation, size and colour are read from the live object, the centre from the index.
    if (o.removed() || !mr.visible || !mr.enabled() || !o.activeInHierarchy()) continue;
    add(mr.mesh, s.centre, o.rotation(), mr.size(), mr.color);
    shadows.add(view.look, s.centre, mr.size(), mr.color, o.parent() != nullptr);
  }
  return culled;
}

void MeshPass::collectEffects(const Effects& effects) {
  for (const Swallow& s : effects.swallows().items()) {
    SwallowLook l = SwallowEffects::look(s);
    if (!l.body) continue;
    add(s.mesh, l.pos, s.rotation, l.size, s.color);
  }
  // A hostile body's shards, in its colour, flying out of where it was hit.
  for (const Hit& h : effects.hits().items()) {
    // A shard for which the call returns false is skipped, and its look is not read.
    for (int i = 0; i < HitEffects::kShardCount; ++i) {
      ShardLook l;
      if (HitEffects::shard(h, i, l))
        add(MeshKind::Cube, l.pos, l.rotation, {l.size, l.size, l.size}, h.color);
    }
  }
}

// Each slot owns two neighbouring lists, the even one opaque and the odd one translucent: slot 3
// with alpha 0.5 lands in list 7, with alpha 1 in list 6. The initialiser follows the field order
// of Instance, so the two must change together.
void MeshPass::add(MeshKind mesh, Vec3 p, Quat q, Vec3 size, Color c) {
  const std::size_t translucent = c.a < kOpaqueAlpha ? 1 : 0;
  buckets_[static_cast<std::size_t>(slot(mesh, size)) * 2 + translucent].push_back(
      {{p.x, p.y, p.z},
       {q.x, q.y, q.z, q.w},
       {size.x, size.y, size.z},
       {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}});
}

// Sets the state and uniforms that a whole pass shares. Uniforms belong to a program, so both
// programs need them; the ball's comes first in the loop so that the plain one is left in use, as
// draw expects. Names a program does not have give location -1, which GL ignores without an error.
void MeshPass::begin(const SceneView& view, bool translucent) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The world's axes are left-handed on screen (x right, y up, z into it), which mirrors
  // the meshes' counter-clockwise faces.
  glFrontFace(GL_CW);
  const Vec3 light = kLight * (1.0f / length(kLight));
  const SceneLook& look = view.look;
  for (unsigned program :
       {translucent ? ballTranslucent_ : ball_, translucent ? plainTranslucent_ : plain_}) {
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE,
                       view.viewProj.data());
    glUniform3f(glGetUniformLocation(program, "uLightDir"), light.x, light.y, light.z);
    glUniform3f(glGetUniformLocation(program, "uEye"), view.eye.x, view.eye.y, view.eye.z);
    glUniform3f(glGetUniformLocation(program, "uFogColor"), look.fog.r, look.fog.g, look.fog.b);
    glUniform2f(glGetUniformLocation(program, "uFog"), look.fogStart, look.fogEnd);
    glUniform3f(glGetUniformLocation(program, "uLightColor"), look.light.r, look.light.g,
                look.light.b);
    glUniform3f(glGetUniformLocation(program, "uSkyColor"), look.skyTop.r, look.skyTop.g,
                look.skyTop.b);
    // The ball's only: its polygon faces the eye.
    glUniform3f(glGetUniformLocation(program, "uUp"), view.up.x, view.up.y, view.up.z);
    glUniform3f(glGetUniformLocation(program, "uRight"), view.right.x, view.right.y, view.right.z);
    glUniform1f(glGetUniformLocation(program, "uPixel"), view.pixel);
    // Blended, a ball's edge is its alpha; opaque and multisampled, its coverage; opaque on
    // one sample, the outline itself.
    glUniform1f(glGetUniformLocation(program, "uCut"), translucent || view.samples > 1 ? 0 : 0.5f);
  }
}

void MeshPass::upload(MeshGpu& m, const std::vector<Instance>& bucket) {
  glBindBuffer(GL_ARRAY_BUFFER, m.instances);
  // Both passes of a kind share its instance buffer: the translucent pass, drawn second,
  // writes after the opaque one has been drawn from it.
  if (bucket.size() > m.capacity) {
    // Takes half as much again as needed: 300 instances reserve 450, while 100 reserve the minimum
    // of 256. The new storage starts undefined, and the copy below fills the part that will be
    // drawn.
    m.capacity = std::max(bucket.size() * 3 / 2, kMinInstances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bucket.size() * sizeof(Instance)),
                  bucket.data());
}

// Runs one pass over the slots, skipping empty lists so that they cost no draw call. The plain
// program is in use on entering each slot, and spheres switch to theirs and back.
void MeshPass::draw(const SceneView& view, bool translucent, RenderStats& stats) {
  begin(view, translucent);
  if (translucent) {
    glEnable(GL_BLEND);
    // The scene's alpha is how much of the sky still shows through a pixel.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent bodies are still tested against the opaque depth, but they do not write their
    // own, so one cannot hide another drawn after it. Among themselves they blend in slot order,
    // then in list order.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  const unsigned plain = translucent ? plainTranslucent_ : plain_;
  const unsigned ball = translucent ? ballTranslucent_ : ball_;
  for (int k = 0; k < kMeshSlots; ++k) {
    const auto& bucket = buckets_[static_cast<std::size_t>(k * 2 + (translucent ? 1 : 0))];
    if (bucket.empty()) continue;
    MeshGpu& m = meshes_[static_cast<std::size_t>(k)];
    glBindVertexArray(m.vao);
    upload(m, bucket);
    const bool sphere = k == static_cast<int>(MeshKind::Sphere);
    // Only opaque balls on a multisampled target take their edge from coverage; translucent ones
    // blend by alpha, and with a single sample the uCut of 0.5 set in begin applies.
    const bool covering = sphere && !translucent && view.samples > 1;
    if (sphere) glUseProgram(ball);
    if (covering) {
      // The alpha picks the samples; those it picks are the ball's, no sky left in them.
      glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
      glEnable(GL_BLEND);
      // Blending serves here only to change what is stored: the colour replaces the old one whole,
      // and the alpha is written as 0 whatever the shader put out.
      glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ZERO, GL_ZERO);
    }
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(bucket.size()));
    if (covering) {
      // Both must go off again before the next slot, since the opaque pass draws its other meshes
      // unblended.
      glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
      glDisable(GL_BLEND);
    }
    if (sphere) glUseProgram(plain);
    ++stats.drawCalls;
    stats.bodiesDrawn += static_cast<int>(bucket.size());
  }
  // A later clear of the depth buffer obeys this mask, so it may not stay off after the
  // translucent pass. Blending and the depth test are left as the pass set them.
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
}

}  // namespace corral::gl
