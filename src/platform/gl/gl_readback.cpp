// Reading the renderer's frames back: the frame as drawn, and which pixels show tagged bodies.

#include <algorithm>
#include <cstddef>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_renderer.h"
#include "platform/scene_registry.h"

namespace corral::gl {

void GlRenderer::readTagMask(const SceneRegistry& scenes, const std::vector<std::string>& tags,
                             std::vector<std::uint8_t>& rgba) {
  auto tagged = [&](const GameObject* o) {
    for (const std::string& t : tags)
      if (o->compareTag(t) || (o->parent() && o->parent()->compareTag(t))) return true;
    return false;
  };
  meshes_.clear();
  for (GameObject* o : scenes.objects()) {
    if (o->removed() || !o->activeInHierarchy() || !tagged(o)) continue;
    const auto* mr = o->getComponent<MeshRenderer>();
    if (!mr || !mr->visible || !mr->enabled()) continue;
    const Quat q = o->rotation();
    meshes_.add(mr->mesh, o->position() + q.rotate(mr->offset()), q, mr->size(), {1, 1, 1, 1});
  }
  // White, lit by white light without fog, on black: every covered pixel comes out bright.
  constexpr float kNoFog = 1e6f;
  constexpr std::uint8_t kCovered = 60;  // a channel above this shows a body
  SceneView white = view_;
  white.samples = 1;  // hard edges: a pixel is a body's or not
  white.pixel = white.span / static_cast<float>(height_);
  white.look.fog = white.look.light = white.look.skyTop = {1, 1, 1, 1};
  white.look.fogStart = white.look.fogEnd = kNoFog;
  glViewport(0, 0, width_, height_);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);  // the drawable stays opaque
  meshes_.draw(white, false, stats_);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  readPixels(rgba);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    const bool covered = rgba[i] > kCovered || rgba[i + 1] > kCovered || rgba[i + 2] > kCovered;
    rgba[i] = rgba[i + 1] = rgba[i + 2] = covered ? 255 : 0;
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
