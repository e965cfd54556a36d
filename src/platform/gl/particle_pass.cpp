#include "platform/gl/particle_pass.h"

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_program.h"

namespace corral::gl {
namespace {

constexpr std::size_t kFloats = 8;  // per particle: two vec4s
constexpr int kVec4s = 2;
constexpr float kHalf = 0.5f;  // the quad's corners, times a particle's size
constexpr std::size_t kMinInstances = 512;
constexpr std::size_t kMost =
    ParticleSystem::kCapacity + SwallowEffects::kCapacity + HitEffects::kCapacity;
// A gulp: this much of the body's colour over this much white, this high over the mouth.
constexpr float kGulpKeep = 0.55f, kGulpLighten = 0.45f, kGulpRise = 0.3f;
// A hit's flash: a warning red, light enough to read on any ground, this high over the hit.
constexpr float kHitRed = 1.0f, kHitGreen = 0.45f, kHitBlue = 0.35f, kHitRise = 0.2f;

}  // namespace

ParticlePass::ParticlePass() { data_.reserve(kMost * kFloats); }

void ParticlePass::build(GlFlavor flavor, std::string& error) {
  program_ = linkProgram(flavor, ShaderId::ParticleVertex, ShaderId::ParticleFragment, error);
  quad_.build(kHalf, kVec4s, kMinInstances);
}

void ParticlePass::release() {
  quad_.release();
  glDeleteProgram(program_);
  program_ = 0;
}

void ParticlePass::forget() {
  quad_.forget();
  program_ = 0;
}

void ParticlePass::collect(const Engine& engine) {
  data_.clear();
  for (const Particle& p : engine.particleSystem().live()) {
    if (!ParticleSystem::shown(p)) continue;
    data_.insert(data_.end(), {p.pos.x, p.pos.y, p.pos.z, p.size * 2.0f, p.r, p.g, p.b,
                               ParticleSystem::alpha(p)});
  }
  for (const Swallow& s : engine.swallows().items()) {
    SwallowLook l = SwallowEffects::look(s);
    if (!l.flash) continue;
    // A puff of the body's colour, lightened, on the collector's top: its gulp. White alone
    // would vanish against the light ground.
    const Color& c = s.color;
    data_.insert(data_.end(), {s.mouth.x, s.mouth.y + kGulpRise, s.mouth.z, l.flashSize,
                               kGulpKeep * c.r + kGulpLighten, kGulpKeep * c.g + kGulpLighten,
                               kGulpKeep * c.b + kGulpLighten, l.flashAlpha});
  }
  for (const Hit& h : engine.hits().items()) {
    float size = 0, alpha = 0;
    if (HitEffects::flash(h, size, alpha))
      data_.insert(data_.end(),
                   {h.at.x, h.at.y + kHitRise, h.at.z, size, kHitRed, kHitGreen, kHitBlue, alpha});
  }
}

void ParticlePass::draw(const Engine& engine, const SceneView& view, RenderStats& stats) {
  collect(engine);
  if (data_.empty()) return;
  glEnable(GL_BLEND);
  // Over a light sky, added light would wash out. The scene's alpha keeps how much of the sky
  // still shows through.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE,
                     view.viewProj.data());
  glUniform3f(glGetUniformLocation(program_, "uRight"), view.right.x, view.right.y, view.right.z);
  glUniform3f(glGetUniformLocation(program_, "uUp"), view.up.x, view.up.y, view.up.z);
  quad_.draw(data_.data(), data_.size() / kFloats);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
}

}  // namespace corral::gl
