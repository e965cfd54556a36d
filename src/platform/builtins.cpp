/*
 * Carries component calls to the engine's services: size and offset changes go to the body index,
 * sounds and particles to the output, colliders to physics. Image, sound and particle calls also
 * emit an event, built only while tracing is on. Screen rectangles are computed afresh on each
 * call.
 */
#include <cmath>

#include "platform/audio_source.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_object.h"
#include "platform/game_output.h"
#include "platform/mesh_renderer.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"

namespace corral {

Rect RectTransform::screenRect(Vec2 screen) const {
  // The smaller ratio wins, so a screen twice the reference width but three times its height
  // scales by 2.
  float scale = std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
  Vec2 centre;
  const GameObject* parentObj = gameObject().parent();
  const RectTransform* parentRect = parentObj ? parentObj->getComponent<RectTransform>() : nullptr;
  // Only the immediate parent counts: with a rect there, this one's anchor is ignored and
  // localPosition is measured from the parent's centre.
  if (parentRect) {
    centre = parentRect->screenRect(screen).center();
  } else {
    centre = {anchor.x * screen.x, anchor.y * screen.y};
  }
  centre.x += localPosition.x * scale;
  centre.y += localPosition.y * scale;
  return {centre.x - width * scale * 0.5f, centre.y - height * scale * 0.5f, width * scale,
          height * scale};
}

void MeshRenderer::setSize(Vec3 s) {
  size_ = s;
  // An unindexed body has no entry to mark.
  if (indexEntry_ != BodyIndex::kNone) engine().scenes().bodies().moved(*this);
}

void MeshRenderer::setOffset(Vec3 o) {
  offset_ = o;
  if (indexEntry_ != BodyIndex::kNone) engine().scenes().bodies().moved(*this);
}

void Image::setShown(bool on) {
  shown_ = on;
  Engine& e = engine();
  if (e.out().tracing()) e.out().emit({EventKind::Image, gameObject().name(), {}, {}, 0, on});
}

void AudioSource::play() {
  Engine& e = engine();
  e.out().audio().play(clip, volume);
  if (e.out().tracing()) e.out().emit({EventKind::Sound, gameObject().name()});
}

void ParticleEmitter::emit(int count) {
  Engine& e = engine();
  e.effects().output().emit(gameObject().position(), count, style);
  if (e.out().tracing()) e.out().emit({EventKind::Particles, gameObject().name(), {}, {}, count});
}

void Collider::onEnable() { engine().physics().add(*this); }
void Collider::onDisable() { engine().physics().remove(*this); }

void Collider::setFrozen(bool on) {
  frozen = on;
  // Without a body the flag just stays on the collider, to be read when one is added.
  if (body_ != kNoBody) engine().physics().backend().setFrozen(body_, on);
}

}  // namespace corral
