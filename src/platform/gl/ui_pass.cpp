/*
 * Draws the interface in two steps per frame: collect() lists the shown images, then draw() sorts
 * them, lets each lay its vertices on the canvas, adds the overlay and flushes everything to GL.
 * The list holds plain pointers to game objects, so these must live until draw() is done. build()
 * must have run before drawing.
 */
#include "platform/gl/ui_pass.h"

#include <algorithm>

#include "platform/gl/gl_api.h"
#include "platform/scene_registry.h"

namespace corral::gl {
namespace {
constexpr std::size_t kItemReserve = 256;
}  // namespace

UiPass::UiPass() { items_.reserve(kItemReserve); }

void UiPass::build(GlFlavor flavor, std::string& error) {
  // The GL objects are built even when baking fails, with a blank atlas; an error from the
  // programs takes precedence over the font's.
  const bool baked = font_.bake();
  gpu_.build(flavor, font_, error);
  if (!baked && error.empty()) error = "cannot bake the embedded font";
}

void UiPass::release() {
  gpu_.release();
  pictures_.release();
}

void UiPass::forget() {
  gpu_.forget();
  pictures_.forget();
}

void UiPass::collect(const SceneRegistry& scenes) {
  items_.clear();
  for (const Image* img : scenes.images()) {
    const GameObject& o = img->gameObject();
    if (o.removed() || !img->enabled() || !o.activeInHierarchy()) continue;
    items_.push_back({img->order, o.serial(), &o});
  }
}

void UiPass::buildImage(Engine& engine, const GameObject& o, Vec2 screen, long long frame) {
  // Panels, titles and buttons: layers over layers that seldom change, shown as pictures.
  const auto* img = o.getComponent<Image>();
  const bool picture = img && (img->style == ImageStyle::Panel || img->style == ImageStyle::Title ||
                               img->style == ImageStyle::Button);
  // The mark is taken and the run split before drawing, so the image's layers begin a run of their
  // own and do not join the previous image's.
  const UiPictures::Mark mark = UiPictures::mark(canvas_);
  canvas_.splitNextRun(picture);
  drawImage(engine, o, screen);
  // An image that lays nothing leaves the split pending; clearing it keeps the next image from
  // inheriting it.
  canvas_.splitNextRun(false);
  if (picture) pictures_.keep(canvas_, mark, frame, gpu_);
}

void UiPass::draw(Engine& engine, const AdOverlay* overlay, Vec2 screen, RenderStats& stats) {
  pictures_.dropStale(stats.frames);
  canvas_.begin(screen);
  // std::sort is not stable, so the serial number decides between equal orders and keeps their
  // layering the same from frame to frame.
  std::sort(items_.begin(), items_.end(), [](const UiItem& a, const UiItem& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  for (const UiItem& it : items_) buildImage(engine, *it.object, screen, stats.frames);
  if (overlay) buildOverlay(*overlay, screen);
  stats.uiPixels = canvas_.pixels();
  if (!canvas_.vertices().empty()) flush(stats);
}

void UiPass::flush(RenderStats& stats) {
  const std::vector<UiVertex>& ui = canvas_.vertices();
  const std::vector<UiRun>& runs = canvas_.runs();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gpu_.prepare(canvas_.screen());
  // prepare() leaves the font's unit active; without this switch, binding a picture would replace
  // the atlas.
  glActiveTexture(GL_TEXTURE0 + UiGpu::kPictureUnit);
  gpu_.upload(ui.data(), ui.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const UiRun& run = runs[i];
    // With runs starting at 0 and 36 and 60 vertices in all, the draws take 36 and 24.
    const std::size_t end = i + 1 < runs.size() ? runs[i + 1].first : ui.size();
    const bool picture = run.kind == UiKind::Picture;
    glUseProgram(gpu_.program(run.kind));
    if (picture) glBindTexture(GL_TEXTURE_2D, run.texture);
    // A picture is premultiplied.
    glBlendFunc(picture ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first),
                 static_cast<GLsizei>(end - run.first));
    ++stats.drawCalls;
    ++stats.uiDrawCalls;
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace corral::gl
