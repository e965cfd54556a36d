#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/ad_overlay_layout.h"
#include "platform/audio_source.h"
#include "platform/environment.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/mat4.h"
#include "platform/gl/meshes.h"
#include "platform/gl/ui_geometry.h"
#include "platform/gl/ui_paint.h"
#include "platform/ui.h"

namespace corral::gl {
namespace {

constexpr float kSkyGradientFrom = 0.35f;  // screen height where the sky leaves the horizon colour

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); }

// A box this long on the ground (a plate, a wall) is drawn cut into sections along its length.
constexpr float kLongBox = 6.0f;

int meshSlot(MeshKind mesh, Vec3 size) {
  const int kinds = static_cast<int>(MeshKind::Count);
  if (mesh != MeshKind::Cube || std::max(size.x, size.z) < kLongBox) return static_cast<int>(mesh);
  return size.x >= size.z ? kinds : kinds + 1;
}

}  // namespace

GlRenderer::GlRenderer(GlFlavor flavor) : flavor_(flavor) {
  for (auto& b : buckets_) b.reserve(1024);
  particleData_.reserve(
      (ParticleSystem::kCapacity + SwallowEffects::kCapacity + HitEffects::kCapacity) * 8);
  ui_.reserve(4096);
  items_.reserve(256);
  seen_.reserve(256);
  uiRuns_.reserve(64);
  buildPipeline();
}

GlRenderer::~GlRenderer() {
  for (MeshGpu& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteBuffers(1, &m.instances);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteBuffers(1, &uiVbo_);
  unsigned vaos[] = {skyVao_, uiVao_};
  glDeleteVertexArrays(2, vaos);
  particles_.release();
  glDeleteTextures(1, &fontTexture_);
  target_.release();
  shadows_.release();
  releasePictures();
  for (unsigned p :
       {meshProgram_, meshTranslucentProgram_, ballProgram_, ballTranslucentProgram_, skyProgram_,
        uiShapeProgram_, uiTextProgram_, uiPictureProgram_, particleProgram_, presentProgram_})
    glDeleteProgram(p);
}

void GlRenderer::rebuild() {
  // The old names died with the context: forget them (deleting them would name nothing or,
  // worse, a new object), then build everything as the constructor did.
  for (MeshGpu& m : meshes_) m = {};
  meshProgram_ = meshTranslucentProgram_ = ballProgram_ = ballTranslucentProgram_ = skyProgram_ = 0;
  uiShapeProgram_ = uiTextProgram_ = uiPictureProgram_ = particleProgram_ = presentProgram_ = 0;
  pictures_.clear();
  skyVao_ = uiVao_ = uiVbo_ = fontTexture_ = 0;
  uiCapacity_ = 0;
  particles_.forget();
  target_.forget();
  shadows_.forget();
  error_.clear();
  buildPipeline();
}

unsigned GlRenderer::program(ShaderId vsId, ShaderId fsId) {
  auto compile = [this](GLenum type, ShaderId id) -> GLuint {
    std::string src = shaderSource(flavor_, id);
    const char* p = src.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      if (error_.empty()) error_ = std::string("shader compile failed: ") + log;
    }
    return s;
  };
  GLuint vs = compile(GL_VERTEX_SHADER, vsId), fs = compile(GL_FRAGMENT_SHADER, fsId);
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok && error_.empty()) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error_ = std::string("shader link failed: ") + log;
  }
  return p;
}

void GlRenderer::buildPipeline() {
  meshProgram_ = program(ShaderId::MeshVertex, ShaderId::MeshOpaqueFragment);
  meshTranslucentProgram_ = program(ShaderId::MeshVertex, ShaderId::MeshFragment);
  ballProgram_ = program(ShaderId::BallVertex, ShaderId::BallOpaqueFragment);
  ballTranslucentProgram_ = program(ShaderId::BallVertex, ShaderId::BallFragment);
  skyProgram_ = program(ShaderId::SkyVertex, ShaderId::SkyFragment);
  uiShapeProgram_ = program(ShaderId::UiVertex, ShaderId::UiShapeFragment);
  uiTextProgram_ = program(ShaderId::UiVertex, ShaderId::UiTextFragment);
  uiPictureProgram_ = program(ShaderId::UiVertex, ShaderId::UiPictureFragment);
  particleProgram_ = program(ShaderId::ParticleVertex, ShaderId::ParticleFragment);
  shadows_.build(program(ShaderId::ShadowVertex, ShaderId::ShadowFragment));
  presentProgram_ = program(ShaderId::PresentVertex, ShaderId::PresentFragment);

  constexpr int kinds = static_cast<int>(MeshKind::Count);
  for (int k = 0; k < kMeshSlots; ++k) {
    MeshData d = k < kinds ? buildMesh(static_cast<MeshKind>(k))
                           : buildLongBox(k == kinds ? BoxAlong::X : BoxAlong::Z);
    MeshGpu& m = meshes_[static_cast<std::size_t>(k)];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(float)),
                 d.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * 2),
                 d.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<int>(d.indices.size());
    glGenBuffers(1, &m.instances);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const GLsizei stride = sizeof(Instance);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, pos)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, rot)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, scale)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    for (GLuint a = 2; a <= 5; ++a) glVertexAttribDivisor(a, 1);
  }

  glGenVertexArrays(1, &skyVao_);  // the sky needs no attributes, but core profiles want a VAO

  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  for (GLuint a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(a * 16));
  }

  particles_.build(0.5f, 2, 512);

  if (!font_.bake() && error_.empty()) error_ = "cannot bake the embedded font";
  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.atlasWidth(), font_.atlasHeight(), 0, GL_RED,
               GL_UNSIGNED_BYTE, font_.atlas().empty() ? nullptr : font_.atlas().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (glGetError() != GL_NO_ERROR && error_.empty())
    error_ = "GL error while setting up the renderer";
}

void GlRenderer::setViewport(int width, int height, double pixelRatio) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  scale_.setTarget(width_, height_, pixelRatio);
}

// ---- the frame -------------------------------------------------------------------------

void GlRenderer::render(Engine& engine) {
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (lastFrame_ >= 0 && !holdLooks_) scale_.frame(now - lastFrame_);
  lastFrame_ = now;
  stats_.drawCalls = 0;
  stats_.bodiesDrawn = 0;
  stats_.bodiesCulled = 0;
  stats_.uiDrawCalls = 0;
  stats_.uiPixels = 0;
  collect(engine);
  collectSwallows(engine);
  beginScene();
  beginMeshes(false);
  drawMeshPass(false);
  endMeshes();
  if (scale_.effects()) {
    stats_.shadows = static_cast<int>(shadows_.count());
    stats_.drawCalls += shadows_.draw(viewProj_, eye_, look_);
  } else {
    stats_.shadows = 0;
  }
  drawSky();
  beginMeshes(true);
  drawMeshPass(true);
  endMeshes();
  drawParticles(engine);
  endScene();
  drawUi(engine);
  ++stats_.frames;
}

void GlRenderer::beginScene() {
  int w = scale_.sceneWidth(), h = scale_.sceneHeight();
  const int samples = scale_.multisample() ? kSceneSamples : 1;
  offscreen_ = (w != width_ || h != height_ || samples > 1) && target_.bind(w, h, samples);
  if (!offscreen_) {  // full size, also when no target can be made: rather that than nothing
    w = width_;
    h = height_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
  }
  stats_.sceneWidth = w;
  stats_.sceneHeight = h;
  stats_.sceneSamples = edgeSamples_ = offscreen_ ? target_.samples() : 1;
  pixelAtOne_ = pixelSpan_ / static_cast<float>(h);
  glDepthMask(GL_TRUE);
  glClearColor(look_.skyHorizon.r, look_.skyHorizon.g, look_.skyHorizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::endScene() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  if (offscreen_) target_.present(presentProgram_, width_, height_);
}

namespace {

// The first active and enabled one, by its object's creation.
template <class T>
const T* firstActive(const std::vector<T*>& list) {
  const T* best = nullptr;
  for (const T* c : list)
    if (c->isActiveAndEnabled() &&
        (!best || c->gameObject().serial() < best->gameObject().serial()))
      best = c;
  return best;
}

// Where a component stands among its object's own.
std::size_t placeOnObject(const Component& c) {
  const auto& list = c.gameObject().components();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &c) return i;
  return list.size();
}

}  // namespace

void GlRenderer::collect(Engine& engine) {
  for (auto& b : buckets_) b.clear();
  shadows_.clear();
  items_.clear();

  // The camera: the one found last frame while it lives, else the first active one.
  const Camera* cam = nullptr;
  // Checked by class: a handle kept from another engine (or scene) may name anything.
  Ref<Camera> kept;
  kept.handle = camera_;
  if (auto* c = engine.resolve(kept); c && !c->removed() && c->isActiveAndEnabled()) {
    cam = c;
  } else {
    cam = firstActive(engine.cameras());
    camera_ = cam ? cam->handle() : Handle{};
  }
  Quat rot = Quat::euler(30, 0, 0);
  eye_ = {0, 8, -12};
  float fov = 60, nearP = 0.1f, farP = 200;
  if (cam) {
    const GameObject& camObj = cam->gameObject();
    eye_ = camObj.position();
    rot = camObj.rotation();
    fov = cam->fieldOfView;
    nearP = cam->nearPlane;
    farP = cam->farPlane;
  }
  camRight_ = rot.rotate({1, 0, 0});
  camUp_ = rot.rotate({0, 1, 0});
  Mat4 vp =
      perspective(fov, static_cast<float>(width_) / static_cast<float>(height_), nearP, farP) *
      cameraView(eye_, rot);
  viewProj_ = vp.m;
  pixelSpan_ = 2 * std::tan(fov * 3.14159265f / 360.0f);
  const Frustum frustum = Frustum::of(vp);

  if (const Environment* env = firstActive(engine.environments())) look_ = env->look;
  for (const Image* img : engine.images()) {
    const GameObject& o = img->gameObject();
    if (o.removed() || !img->enabled() || !o.activeInHierarchy()) continue;
    items_.push_back({img->order, o.serial(), &o});
  }

  // Only bodies in view are looked at; drawn in their objects' creation order, as depth
  // ties and blending depend on it.
  seen_.clear();
  const std::size_t culled =
      engine.bodies().query([&frustum](Vec3 lo, Vec3 hi) { return frustum.seesBox(lo, hi); },
                            [&frustum](Vec3 c, float r) { return frustum.seesSphere(c, r); },
                            [this](const MeshRenderer& mr, const BodyIndex::Bound& b) {
                              seen_.push_back({&mr, b.centre});
                            });
  stats_.bodiesCulled = static_cast<int>(culled);
  std::sort(seen_.begin(), seen_.end(), [](const SeenBody& a, const SeenBody& b) {
    const std::uint64_t sa = a.body->gameObject().serial(), sb = b.body->gameObject().serial();
    if (sa != sb) return sa < sb;
    return placeOnObject(*a.body) < placeOnObject(*b.body);
  });
  for (const SeenBody& s : seen_) {
    const MeshRenderer& mr = *s.body;
    const GameObject& o = mr.gameObject();
    if (o.removed() || !mr.visible || !mr.enabled() || !o.activeInHierarchy()) continue;
    addInstance(mr.mesh, s.centre, o.rotation(), mr.size(), mr.color);
    shadows_.add(look_, s.centre, mr.size(), mr.color, o.parent() != nullptr);
  }
}

void GlRenderer::drawSky() {
  // A sky of one colour is the clear colour already.
  const Color& top = look_.skyTop;
  const Color& horizon = look_.skyHorizon;
  if (top.r == horizon.r && top.g == horizon.g && top.b == horizon.b) return;
  // At the far end of the depth range, after the opaque bodies: only uncovered pixels shade.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(skyProgram_);
  glUniform3f(glGetUniformLocation(skyProgram_, "uTop"), look_.skyTop.r, look_.skyTop.g,
              look_.skyTop.b);
  glUniform3f(glGetUniformLocation(skyProgram_, "uHorizon"), look_.skyHorizon.r, look_.skyHorizon.g,
              look_.skyHorizon.b);
  glUniform1f(glGetUniformLocation(skyProgram_, "uFrom"), kSkyGradientFrom);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++stats_.drawCalls;
}

void GlRenderer::beginMeshes(bool translucent) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The world's axes are left-handed on screen (x right, y up, z into it), which mirrors
  // the meshes' counter-clockwise faces.
  glFrontFace(GL_CW);
  Vec3 light{-0.35f, 0.85f, -0.4f};
  light = light * (1.0f / length(light));
  for (unsigned program : {translucent ? ballTranslucentProgram_ : ballProgram_,
                           translucent ? meshTranslucentProgram_ : meshProgram_}) {
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, viewProj_.data());
    glUniform3f(glGetUniformLocation(program, "uLightDir"), light.x, light.y, light.z);
    glUniform3f(glGetUniformLocation(program, "uEye"), eye_.x, eye_.y, eye_.z);
    glUniform3f(glGetUniformLocation(program, "uFogColor"), look_.fog.r, look_.fog.g, look_.fog.b);
    glUniform2f(glGetUniformLocation(program, "uFog"), look_.fogStart, look_.fogEnd);
    glUniform3f(glGetUniformLocation(program, "uLightColor"), look_.light.r, look_.light.g,
                look_.light.b);
    glUniform3f(glGetUniformLocation(program, "uSkyColor"), look_.skyTop.r, look_.skyTop.g,
                look_.skyTop.b);
    glUniform3f(glGetUniformLocation(program, "uUp"), camUp_.x, camUp_.y,
                camUp_.z);  // the ball's only
    glUniform3f(glGetUniformLocation(program, "uRight"), camRight_.x, camRight_.y, camRight_.z);
    glUniform1f(glGetUniformLocation(program, "uPixel"), pixelAtOne_);
    // Blended, a ball's edge is its alpha; opaque and multisampled, its coverage; opaque on
    // one sample, the outline itself.
    glUniform1f(glGetUniformLocation(program, "uCut"), translucent || edgeSamples_ > 1 ? 0 : 0.5f);
  }
}
void GlRenderer::drawMeshPass(bool translucent) {
  if (translucent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  for (int k = 0; k < kMeshSlots; ++k) {
    auto& bucket = buckets_[static_cast<std::size_t>(k * 2 + (translucent ? 1 : 0))];
    if (bucket.empty()) continue;
    MeshGpu& m = meshes_[static_cast<std::size_t>(k)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    // Both passes of a kind share its instance buffer: the translucent pass, drawn second,
    // writes after the opaque one has been drawn from it.
    auto bytes = static_cast<GLsizeiptr>(bucket.size() * sizeof(Instance));
    if (bucket.size() > m.capacity) {
      m.capacity = std::max<std::size_t>(bucket.size() * 3 / 2, 256);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity * sizeof(Instance)), nullptr,
                   GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, bucket.data());
    // Spheres have a program of their own, which ray traces them.
    const bool ball = k == static_cast<int>(MeshKind::Sphere);
    const bool covering = ball && !translucent && edgeSamples_ > 1;
    if (ball) glUseProgram(translucent ? ballTranslucentProgram_ : ballProgram_);
    if (covering) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(bucket.size()));
    if (covering) glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (ball) glUseProgram(translucent ? meshTranslucentProgram_ : meshProgram_);
    ++stats_.drawCalls;
    stats_.bodiesDrawn += static_cast<int>(bucket.size());
  }
}

void GlRenderer::endMeshes() {
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
}

void GlRenderer::collectSwallows(const Engine& engine) {
  for (const Swallow& s : engine.swallows().items()) {
    SwallowLook l = SwallowEffects::look(s);
    if (!l.body) continue;
    addInstance(s.mesh, l.pos, s.rotation, l.size, s.color);
  }
  // A hostile body's shards, in its colour, flying out of where it was hit.
  for (const Hit& h : engine.hits().items()) {
    for (int i = 0; i < HitEffects::kShardCount; ++i) {
      ShardLook l;
      if (HitEffects::shard(h, i, l))
        addInstance(MeshKind::Cube, l.pos, l.rotation, {l.size, l.size, l.size}, h.color);
    }
  }
}

void GlRenderer::addInstance(MeshKind mesh, Vec3 p, Quat q, Vec3 size, Color c) {
  const std::size_t translucent = c.a < 0.99f ? 1 : 0;
  buckets_[static_cast<std::size_t>(meshSlot(mesh, size)) * 2 + translucent].push_back(
      {{p.x, p.y, p.z},
       {q.x, q.y, q.z, q.w},
       {size.x, size.y, size.z},
       {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}});
}

void GlRenderer::drawParticles(const Engine& engine) {
  particleData_.clear();
  for (const Particle& p : engine.particleSystem().live()) {
    if (!ParticleSystem::shown(p)) continue;
    particleData_.insert(particleData_.end(), {p.pos.x, p.pos.y, p.pos.z, p.size * 2.0f, p.r, p.g,
                                               p.b, ParticleSystem::alpha(p)});
  }
  for (const Swallow& s : engine.swallows().items()) {
    SwallowLook l = SwallowEffects::look(s);
    if (!l.flash) continue;
    // A puff of the body's colour, lightened, on the collector's top: its gulp. White alone
    // would vanish against the light ground.
    const Color& c = s.color;
    particleData_.insert(particleData_.end(),
                         {s.mouth.x, s.mouth.y + 0.3f, s.mouth.z, l.flashSize, 0.55f * c.r + 0.45f,
                          0.55f * c.g + 0.45f, 0.55f * c.b + 0.45f, l.flashAlpha});
  }
  for (const Hit& h : engine.hits().items()) {
    // The hit's flash: a warning red burst, light enough to read on any ground.
    float size = 0, alpha = 0;
    if (HitEffects::flash(h, size, alpha))
      particleData_.insert(particleData_.end(),
                           {h.at.x, h.at.y + 0.2f, h.at.z, size, 1.0f, 0.45f, 0.35f, alpha});
  }
  if (particleData_.empty()) return;
  std::size_t n = particleData_.size() / 8;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA,
              GL_ONE_MINUS_SRC_ALPHA);  // over a light sky, added light would wash out
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(glGetUniformLocation(particleProgram_, "uViewProj"), 1, GL_FALSE,
                     viewProj_.data());
  glUniform3f(glGetUniformLocation(particleProgram_, "uRight"), camRight_.x, camRight_.y,
              camRight_.z);
  glUniform3f(glGetUniformLocation(particleProgram_, "uUp"), camUp_.x, camUp_.y, camUp_.z);
  particles_.draw(particleData_.data(), n);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
}

// ---- user interface ----------------------------------------------------------------------

void GlRenderer::rect(Rect r, float radius, Color c, float soft, Rect hidden) {
  if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  const float hx = r.w * 0.5f, hy = r.h * 0.5f;
  radius = std::min({radius, hx, hy});
  const Vec2 ctr = r.center();
  const Rect screen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  uiRun(UiKind::Shapes);
  const UiPieces pieces = shapePieces(r, radius, shapeReach(soft, c.a), hidden);
  for (int i = 0; i < pieces.n; ++i) {
    const UiPolygon& poly = pieces.piece[static_cast<std::size_t>(i)];
    auto v = [&](int k) {
      const Vec2 p = poly.p[static_cast<std::size_t>(k)];
      ui_.push_back({p.x, p.y, p.x - ctr.x, p.y - ctr.y, hx, hy, radius, soft, c.r, c.g, c.b, c.a});
    };
    for (int k = 1; k + 1 < poly.n; ++k) v(0), v(k), v(k + 1);
    stats_.uiPixels += std::lround(areaInside(poly, screen));
  }
}

void GlRenderer::uiRun(UiKind kind, unsigned texture) {
  if (splitRun_ || uiRuns_.empty() || uiRuns_.back().kind != kind ||
      uiRuns_.back().texture != texture)
    uiRuns_.push_back({kind, ui_.size(), texture});
  splitRun_ = false;
}

void GlRenderer::keepAsPicture(const PictureMark& mark) {
  const std::size_t first = mark.first;
  if (ui_.size() == first || uiRuns_.size() <= mark.firstRun ||
      uiRuns_[mark.firstRun].first != first)
    return;
  float x0 = ui_[first].x, y0 = ui_[first].y, x1 = x0, y1 = y0;
  for (std::size_t i = first; i < ui_.size(); ++i) {
    x0 = std::min(x0, ui_[i].x), x1 = std::max(x1, ui_[i].x);
    y0 = std::min(y0, ui_[i].y), y1 = std::max(y1, ui_[i].y);
  }
  // Whole pixels around the layers: moved by whole pixels, the picture stays the same.
  const float ox = std::floor(x0) - 1, oy = std::floor(y0) - 1;
  const int w = static_cast<int>(std::ceil(x1) + 1 - ox),
            h = static_cast<int>(std::ceil(y1) + 1 - oy);
  if (w > kMaxPictureSide || h > kMaxPictureSide) return;
  pictureScratch_.assign(ui_.begin() + static_cast<std::ptrdiff_t>(first), ui_.end());
  for (UiVertex& v : pictureScratch_) v.x -= ox, v.y -= oy;
  pictureRunsScratch_.assign(uiRuns_.begin() + static_cast<std::ptrdiff_t>(mark.firstRun),
                             uiRuns_.end());
  for (UiRun& r : pictureRunsScratch_) r.first -= first;
  auto same = [this](const Picture& p) {
    return p.vertices.size() == pictureScratch_.size() &&
           p.runs.size() == pictureRunsScratch_.size() &&
           std::memcmp(p.vertices.data(), pictureScratch_.data(),
                       pictureScratch_.size() * sizeof(UiVertex)) == 0 &&
           std::equal(p.runs.begin(), p.runs.end(), pictureRunsScratch_.begin(),
                      [](const UiRun& a, const UiRun& b) {
                        return a.kind == b.kind && a.first == b.first;
                      });
  };
  auto it = std::find_if(pictures_.begin(), pictures_.end(), same);
  if (it == pictures_.end()) {
    // Seen first: drawn as layers. An image that changes every frame never gets a picture;
    // when all are taken, the ones shown longest ago make room.
    long long texels = static_cast<long long>(w) * h;
    for (const Picture& p : pictures_) texels += static_cast<long long>(p.width) * p.height;
    while (!pictures_.empty() && (pictures_.size() >= kMaxPictures || texels > kPictureTexels)) {
      auto oldest = std::min_element(
          pictures_.begin(), pictures_.end(),
          [](const Picture& a, const Picture& b) { return a.lastFrame < b.lastFrame; });
      texels -= static_cast<long long>(oldest->width) * oldest->height;
      glDeleteTextures(1, &oldest->texture);
      pictures_.erase(oldest);
    }
    pictures_.push_back({pictureScratch_, pictureRunsScratch_, 0, w, h, stats_.frames, {}});
    return;
  }
  it->lastFrame = stats_.frames;
  if (it->texture == 0) {
    if (!paintPicture(*it)) return;
    // Shown over the layers' convex hull (every layer's triangles lie in it), not the
    // corners of its box that no layer reached.
    hullScratch_.clear();
    for (const UiVertex& v : it->vertices) hullScratch_.push_back({v.x, v.y});
    if (!convexHull(hullScratch_, it->outline)) {
      const float fw = static_cast<float>(w), fh = static_cast<float>(h);
      it->outline = {{{{0, 0}, {fw, 0}, {fw, fh}, {0, fh}}}, 4};
    }
  }
  ui_.resize(first);
  uiRuns_.resize(mark.firstRun);
  uiRun(UiKind::Picture, it->texture);
  UiPolygon outline = it->outline;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  auto v = [&](Vec2 p) {
    ui_.push_back({ox + p.x, oy + p.y, p.x / fw, p.y / fh, 0, 0, 0, 0, 0, 0, 0, 0});
  };
  for (int k = 1; k + 1 < outline.n; ++k)
    v(outline.p[0]), v(outline.p[static_cast<std::size_t>(k)]),
        v(outline.p[static_cast<std::size_t>(k + 1)]);
  for (int k = 0; k < outline.n; ++k) outline.p[static_cast<std::size_t>(k)] += Vec2{ox, oy};
  stats_.uiPixels = mark.pixels + std::lround(areaInside(outline, {0, 0, static_cast<float>(width_),
                                                                   static_cast<float>(height_)}));
}

bool GlRenderer::paintPicture(Picture& p) {
  // Painted into a scratch texture and copied into the picture's own: Mesa's software
  // renderer samples a texture that was a render target many times slower on several threads
  // (the UI pass took 1.4 ms instead of 0.2), a copy samples as any uploaded texture.
  auto newTexture = [&p] {
    unsigned t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
  };
  unsigned canvas = newTexture(), fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvas, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glViewport(0, 0, p.width, p.height);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Layers over transparent black, kept premultiplied: shown with (1, 1 - alpha) the
    // picture blends as the layers did one by one.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (unsigned prog : {uiShapeProgram_, uiTextProgram_}) {
      glUseProgram(prog);
      glUniform2f(glGetUniformLocation(prog, "uScreen"), static_cast<float>(p.width),
                  static_cast<float>(p.height));
    }
    glUniform1i(glGetUniformLocation(uiTextProgram_, "uFont"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glBindVertexArray(uiVao_);
    uploadUi(p.vertices.data(), p.vertices.size());
    for (std::size_t i = 0; i < p.runs.size(); ++i) {
      const std::size_t end = i + 1 < p.runs.size() ? p.runs[i + 1].first : p.vertices.size();
      glUseProgram(p.runs[i].kind == UiKind::Text ? uiTextProgram_ : uiShapeProgram_);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(p.runs[i].first),
                   static_cast<GLsizei>(end - p.runs[i].first));
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    p.texture = newTexture();
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, p.width, p.height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &canvas);
  return complete;
}

void GlRenderer::releasePictures() {
  for (Picture& p : pictures_) glDeleteTextures(1, &p.texture);
  pictures_.clear();
}

void GlRenderer::uploadUi(const UiVertex* v, std::size_t n) {
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  if (n > uiCapacity_) {
    uiCapacity_ = n * 3 / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_ * sizeof(UiVertex)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(UiVertex)), v);
}

void GlRenderer::shadow(Rect r, float radius, float spread, float alpha, Rect hidden) {
  rect(inset(shifted(r, 0, -spread * 0.5f), -spread * 0.25f), radius + spread * 0.5f,
       {0.05f, 0.08f, 0.18f, alpha}, spread, hidden);
}

void GlRenderer::text(std::string_view s, float px, Vec2 centre, Color c, float maxWidth) {
  if (s.empty() || px <= 0) return;
  float w = font_.measure(s, px);
  if (maxWidth > 0 && w > maxWidth) {
    px *= maxWidth / w;
    w = maxWidth;
  }
  // Centre the capitals: cap height is about 0.63 of the pixel height for this font.
  float baseline = centre.y - px * 0.315f;
  const Rect screen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  uiRun(UiKind::Text);
  font_.layout(s, px, centre.x - w * 0.5f, baseline, [&](const GlyphQuad& q) {
    auto v = [&](float x, float y, float u, float t) {
      ui_.push_back({x, y, u, t, -1, 0, 0, 0, c.r, c.g, c.b, c.a});
    };
    v(q.x0, q.y0, q.s0, q.t0), v(q.x1, q.y0, q.s1, q.t0), v(q.x1, q.y1, q.s1, q.t1);
    v(q.x0, q.y0, q.s0, q.t0), v(q.x1, q.y1, q.s1, q.t1), v(q.x0, q.y1, q.s0, q.t1);
    stats_.uiPixels += std::lround(
        areaInside({{{{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}}}, 4}, screen));
  });
}

void GlRenderer::buildImage(Engine& engine, const GameObject& o, Vec2 screen) {
  // Panels, titles and buttons: layers over layers that seldom change, shown as pictures.
  const auto* img = o.getComponent<Image>();
  const bool picture = img && (img->style == ImageStyle::Panel || img->style == ImageStyle::Title ||
                               img->style == ImageStyle::Button);
  const PictureMark mark{ui_.size(), uiRuns_.size(), stats_.uiPixels};
  splitRun_ = picture;
  drawImage(engine, o, screen);
  splitRun_ = false;
  if (picture) keepAsPicture(mark);
}

void GlRenderer::buildOverlay(Vec2 screen) {
  if (!overlay_) return;
  const float s = uiScale(screen);
  if (overlay_->bannerVisible() && !overlay_->fullScreenVisible()) {
    Rect b = adBannerRect(screen);
    shadow(b, 12 * s, 14 * s, 0.3f, solidCore(b, 12 * s, 1));
    rect(b, 12 * s, {0.98f, 0.98f, 0.97f, 1});
    Rect badge{b.x + 16 * s, b.y + b.h * 0.5f - 22 * s, 64 * s, 44 * s};
    rect(badge, 8 * s, {1.0f, 0.78f, 0.1f, 1});
    text("Ad", 30 * s, badge.center(), {0.15f, 0.12f, 0.05f, 1});
    text("Simulated banner", 34 * s, {b.x + b.w * 0.5f + 40 * s, b.center().y},
         {0.3f, 0.32f, 0.4f, 1}, b.w - 140 * s);
  }
  if (overlay_->fullScreenVisible()) {
    rect({0, 0, screen.x, screen.y}, 0, {0.08f, 0.1f, 0.2f, 0.96f});
    Rect card{screen.x * 0.5f - 300 * s, screen.y * 0.5f - 380 * s, 600 * s, 760 * s};
    shadow(card, 36 * s, 40 * s, 0.5f, solidCore(card, 36 * s, 1));
    rect(card, 36 * s, {0.97f, 0.97f, 1.0f, 1});
    Rect badge{card.x + 30 * s, card.y + card.h - 90 * s, 84 * s, 56 * s};
    rect(badge, 10 * s, {1.0f, 0.78f, 0.1f, 1});
    text("Ad", 38 * s, badge.center(), {0.15f, 0.12f, 0.05f, 1});
    bool video = overlay_->fullScreenKind() == "video";
    text(video ? "Rewarded video" : "Advertisement", 60 * s,
         {card.center().x, card.center().y + 150 * s}, {0.15f, 0.18f, 0.35f, 1}, card.w - 60 * s);
    Rect art{card.center().x - 150 * s, card.center().y - 170 * s, 300 * s, 240 * s};
    rect(art, 24 * s, video ? Color{0.3f, 0.55f, 0.95f, 1} : Color{0.95f, 0.45f, 0.5f, 1});
    text(video ? "\u25B6" : "\u2605", 150 * s, art.center(), {1, 1, 1, 0.95f});
    text("Simulated ad network", 30 * s, {card.center().x, card.y + 70 * s},
         {0.4f, 0.42f, 0.5f, 1});
    Rect close = adCloseRect(screen);
    shadow(close, close.h * 0.5f, 12 * s, 0.4f, solidCore(close, close.h * 0.5f, 1));
    rect(close, close.h * 0.5f, {1, 1, 1, 1});
    text("\u00D7", close.h * 0.9f, close.center() + Vec2{0, -2 * s}, {0.15f, 0.15f, 0.2f, 1});
  }
}

void GlRenderer::drawUi(Engine& engine) {
  // Pictures not shown for a second are let go.
  auto stale = [this](const Picture& p) { return p.lastFrame < stats_.frames - 60; };
  for (Picture& p : pictures_)
    if (stale(p)) glDeleteTextures(1, &p.texture);
  pictures_.erase(std::remove_if(pictures_.begin(), pictures_.end(), stale), pictures_.end());
  ui_.clear();
  uiRuns_.clear();
  const Vec2 screen{static_cast<float>(width_), static_cast<float>(height_)};
  std::sort(items_.begin(), items_.end(), [](const UiItem& a, const UiItem& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  for (const UiItem& it : items_) buildImage(engine, *it.object, screen);
  buildOverlay(screen);
  if (ui_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (unsigned p : {uiShapeProgram_, uiTextProgram_, uiPictureProgram_}) {
    glUseProgram(p);
    glUniform2f(glGetUniformLocation(p, "uScreen"), screen.x, screen.y);
  }
  glUniform1i(glGetUniformLocation(uiTextProgram_, "uFont"), 0);
  glUniform1i(glGetUniformLocation(uiPictureProgram_, "uPicture"), 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glActiveTexture(GL_TEXTURE1);
  glBindVertexArray(uiVao_);
  uploadUi(ui_.data(), ui_.size());
  for (std::size_t i = 0; i < uiRuns_.size(); ++i) {
    const UiRun& run = uiRuns_[i];
    const std::size_t end = i + 1 < uiRuns_.size() ? uiRuns_[i + 1].first : ui_.size();
    const bool picture = run.kind == UiKind::Picture;
    glUseProgram(picture                    ? uiPictureProgram_
                 : run.kind == UiKind::Text ? uiTextProgram_
                                            : uiShapeProgram_);
    if (picture) glBindTexture(GL_TEXTURE_2D, run.texture);
    glBlendFunc(picture ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first),
                 static_cast<GLsizei>(end - run.first));
    ++stats_.drawCalls;
    ++stats_.uiDrawCalls;
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void GlRenderer::readTagMask(const Engine& engine, const std::vector<std::string>& tags,
                             std::vector<std::uint8_t>& rgba) {
  auto tagged = [&](const GameObject* o) {
    for (const std::string& t : tags)
      if (o->compareTag(t) || (o->parent() && o->parent()->compareTag(t))) return true;
    return false;
  };
  for (auto& b : buckets_) b.clear();
  for (GameObject* o : engine.objects()) {
    if (o->removed() || !o->activeInHierarchy() || !tagged(o)) continue;
    const auto* mr = o->getComponent<MeshRenderer>();
    if (!mr || !mr->visible || !mr->enabled()) continue;
    const Quat q = o->rotation();
    const Vec3 p = o->position() + q.rotate(mr->offset()), size = mr->size();
    buckets_[static_cast<std::size_t>(meshSlot(mr->mesh, size)) * 2].push_back(
        {{p.x, p.y, p.z}, {q.x, q.y, q.z, q.w}, {size.x, size.y, size.z}, {255, 255, 255, 255}});
  }
  // White, lit by white light without fog, on black: every covered pixel comes out bright.
  const SceneLook kept = look_;
  look_.fog = look_.light = look_.skyTop = {1, 1, 1, 1};
  look_.fogStart = look_.fogEnd = 1e6f;
  edgeSamples_ = 1;  // hard edges: a pixel is a body's or not
  pixelAtOne_ = pixelSpan_ / static_cast<float>(height_);
  glViewport(0, 0, width_, height_);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  beginMeshes(false);
  drawMeshPass(false);
  endMeshes();
  look_ = kept;
  readPixels(rgba);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    const std::uint8_t v = rgba[i] > 60 || rgba[i + 1] > 60 || rgba[i + 2] > 60 ? 255 : 0;
    rgba[i] = rgba[i + 1] = rgba[i + 2] = v;
  }
}

void GlRenderer::readPixels(std::vector<std::uint8_t>& rgba) const {
  rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom to top; images run top to bottom.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the frame is opaque
}

}  // namespace corral::gl
