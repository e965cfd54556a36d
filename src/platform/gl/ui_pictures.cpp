/*
 * Replaces the layers an image has just put on the canvas with one textured outline once the same
 * layers have been seen before. A caller takes mark() before drawing the layers and calls keep()
 * after them. keep() copies them into scratch_ and runsScratch_ relative to a whole-pixel origin
 * and looks for an equal entry in pictures_. A first sighting is only stored, a later one goes
 * through paint() if it has no texture yet and then through show(). The entries own their
 * textures, so painting, evicting and releasing need the GL context current.
 */
#include "platform/gl/ui_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gl/gl_api.h"

namespace corral::gl {

UiPictures::Mark UiPictures::mark(const UiCanvas& canvas) {
  return {canvas.vertices().size(), canvas.runs().size(), canvas.pixels()};
}

bool UiPictures::sameAsScratch(const Picture& p) const {
  // The sizes are compared first, so that neither memcmp nor std::equal reads past the end of the
  // scratch copies.
  return p.vertices.size() == scratch_.size() && p.runs.size() == runsScratch_.size() &&
         std::memcmp(p.vertices.data(), scratch_.data(), scratch_.size() * sizeof(UiVertex)) == 0 &&
         std::equal(
             p.runs.begin(), p.runs.end(), runsScratch_.begin(),
             [](const UiRun& a, const UiRun& b) { return a.kind == b.kind && a.first == b.first; });
}

void UiPictures::makeRoom(int width, int height) {
  // When all are taken, the ones shown longest ago make room.
  long long texels = static_cast<long long>(width) * height;
  for (const Picture& p : pictures_) texels += static_cast<long long>(p.width) * p.height;
  // The count stops one short of the limit to leave a slot for the newcomer, whose texels are
  // already in the sum. A 2048 by 2048 picture is exactly kPictureTexels, so it evicts all others
  // and still fits alone.
  while (!pictures_.empty() && (pictures_.size() >= kMaxPictures || texels > kPictureTexels)) {
    auto oldest = std::min_element(
        pictures_.begin(), pictures_.end(),
        [](const Picture& a, const Picture& b) { return a.lastFrame < b.lastFrame; });
    texels -= static_cast<long long>(oldest->width) * oldest->height;
    // A picture never painted has texture 0, which glDeleteTextures ignores.
    glDeleteTextures(1, &oldest->texture);
    pictures_.erase(oldest);
  }
}

void UiPictures::keep(UiCanvas& canvas, const Mark& mark, long long frame, UiGpu& gpu) {
  std::vector<UiVertex>& ui = canvas.vertices();
  std::vector<UiRun>& runs = canvas.runs();
  const std::size_t first = mark.first;
  // Layers can be cut out only if they begin a run of their own. If they continued an earlier run,
  // cutting at the mark would split it, so they stay as they are.
  if (ui.size() == first || runs.size() <= mark.firstRun || runs[mark.firstRun].first != first)
    return;
  float x0 = ui[first].x, y0 = ui[first].y, x1 = x0, y1 = y0;
  for (std::size_t i = first; i < ui.size(); ++i) {
    x0 = std::min(x0, ui[i].x), x1 = std::max(x1, ui[i].x);
    y0 = std::min(y0, ui[i].y), y1 = std::max(y1, ui[i].y);
  }
  // Whole pixels around the layers: moved by whole pixels, the picture stays the same.
  const float ox = std::floor(x0) - 1, oy = std::floor(y0) - 1;
  // The box keeps at least one spare pixel on each side: x from 10.3 to 20.6 gives ox = 9 and w =
  // 21 + 1 - 9 = 13.
  const int w = static_cast<int>(std::ceil(x1) + 1 - ox),
            h = static_cast<int>(std::ceil(y1) + 1 - oy);
  if (w > kMaxPictureSide || h > kMaxPictureSide) return;
  scratch_.assign(ui.begin() + static_cast<std::ptrdiff_t>(first), ui.end());
  for (UiVertex& v : scratch_) v.x -= ox, v.y -= oy;
  runsScratch_.assign(runs.begin() + static_cast<std::ptrdiff_t>(mark.firstRun), runs.end());
  // Runs now count from the copy's first vertex, as paint() uploads the copy alone.
  for (UiRun& r : runsScratch_) r.first -= first;
  auto it = std::find_if(pictures_.begin(), pictures_.end(),
                         [this](const Picture& p) { return sameAsScratch(p); });
  if (it == pictures_.end()) {
    // Seen first: drawn as layers. An image that changes every frame never gets a picture.
    makeRoom(w, h);
    // Texture 0 and an empty outline mark an entry that is known but not painted.
    pictures_.push_back({scratch_, runsScratch_, 0, w, h, frame, {}});
    return;
  }
  it->lastFrame = frame;
  if (it->texture == 0) {
    // On failure the texture stays 0 and the layers stay on the canvas, so the image still shows
    // and the next match tries again.
    if (!paint(*it, gpu, canvas.screen())) return;
    // Shown over the layers' convex hull (every layer's triangles lie in it), not the
    // corners of its box that no layer reached.
    hullScratch_.clear();
    for (const UiVertex& v : it->vertices) hullScratch_.push_back({v.x, v.y});
    if (!convexHull(hullScratch_, it->outline)) {
      const float fw = static_cast<float>(w), fh = static_cast<float>(h);
      it->outline = {{{{0, 0}, {fw, 0}, {fw, fh}, {0, fh}}}, 4};
    }
  }
  show(canvas, mark, *it, {ox, oy, static_cast<float>(w), static_cast<float>(h)});
}

void UiPictures::show(UiCanvas& canvas, const Mark& mark, const Picture& p, Rect at) {
  const Vec2 origin{at.x, at.y};
  std::vector<UiVertex>& ui = canvas.vertices();
  // The layers are dropped before the picture's run is added, so its vertices take their place
  // from mark.first on.
  ui.resize(mark.first);
  canvas.runs().resize(mark.firstRun);
  canvas.run(UiKind::Picture, p.texture);
  // A copy, because it is moved to its screen position below while the stored outline must stay
  // relative for later frames.
  UiPolygon outline = p.outline;
  const float fw = at.w, fh = at.h;
  auto v = [&](Vec2 q) {
    ui.push_back({origin.x + q.x, origin.y + q.y, q.x / fw, q.y / fh, 0, 0, 0, 0, 0, 0, 0, 0});
  };
  // A fan around corner 0: four corners give triangles 0 1 2 and 0 2 3.
  for (int k = 1; k + 1 < outline.n; ++k)
    v(outline.p[0]), v(outline.p[static_cast<std::size_t>(k)]),
        v(outline.p[static_cast<std::size_t>(k + 1)]);
  for (int k = 0; k < outline.n; ++k) outline.p[static_cast<std::size_t>(k)] += origin;
  const Vec2 screen = canvas.screen();
  // The layers' own pixel count is discarded with them; the canvas is charged once for the part of
  // the outline on the screen.
  canvas.setPixels(mark.pixels + std::lround(areaInside(outline, {0, 0, screen.x, screen.y})));
}

bool UiPictures::paint(Picture& p, UiGpu& gpu, Vec2 screen) {
  // Painted into a scratch texture and copied into the picture's own: Mesa's software
  // renderer samples a texture that was a render target many times slower on several threads
  // (the UI pass took 1.4 ms instead of 0.2), a copy samples as any uploaded texture.
  auto newTexture = [&p] {
    unsigned t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The quad lies on whole pixels at the picture's own size, so nearest sampling gives each
    // pixel its own texel. The default minifying filter would need mipmaps, which this texture
    // lacks.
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
    // Alpha takes GL_ONE as its source factor so that coverage adds up: two layers of alpha 0.5
    // give 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gpu.prepare({static_cast<float>(p.width), static_cast<float>(p.height)});
    gpu.upload(p.vertices.data(), p.vertices.size());
    for (std::size_t i = 0; i < p.runs.size(); ++i) {
      // A run ends where the next begins: runs at 0 and 6 in 18 vertices draw 6 and then 12.
      const std::size_t end = i + 1 < p.runs.size() ? p.runs[i + 1].first : p.vertices.size();
      glUseProgram(gpu.program(p.runs[i].kind));
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(p.runs[i].first),
                   static_cast<GLsizei>(end - p.runs[i].first));
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // newTexture() leaves the new texture bound, so the copy lands in it. The framebuffer must
    // still be bound here, as it is what the copy reads.
    p.texture = newTexture();
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, p.width, p.height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y));
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &canvas);
  return complete;
}

void UiPictures::dropStale(long long frame) {
  auto stale = [frame](const Picture& p) { return p.lastFrame < frame - kStaleFrames; };
  // Textures go first, since remove_if moves entries over the stale ones and their names would be
  // lost. At frame 100 an entry last shown at 39 goes, one shown at 40 stays.
  for (Picture& p : pictures_)
    if (stale(p)) glDeleteTextures(1, &p.texture);
  pictures_.erase(std::remove_if(pictures_.begin(), pictures_.end(), stale), pictures_.end());
}

void UiPictures::release() {
  for (Picture& p : pictures_) glDeleteTextures(1, &p.texture);
  pictures_.clear();
}

}  // namespace corral::gl
