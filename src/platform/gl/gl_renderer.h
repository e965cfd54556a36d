#pragma once
// The renderer on OpenGL 3.3 core / OpenGL ES 3.0 / WebGL2 (one code path). Its host (the
// SDL window, a browser page) makes a GL context current, builds it, tells it the drawable
// size and presents each frame after Engine::frame has called render().
//
// It owns the passes, each in its own file with its programs, buffers and per-frame lists,
// and runs them in the order render() writes once: the opaque bodies (MeshPass), their contact
// shadows, the sky behind them (drawn after them, so the depth test skips every pixel they
// cover), the translucent bodies, particles and flashes (ParticlePass); then the user interface
// (Image on RectTransform, by order) and the advertising overlay, one call per run of shapes or
// of text, panels, titles and buttons as pictures of their layers while they stay the same. The
// 3D part goes to an offscreen target at the size RenderScale picks for the frame budget,
// multisampled while the budget allows, and is stretched onto the drawable with the sky put in
// behind it; the user interface is drawn at the drawable's full size.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/contact_shadows.h"
#include "platform/gl/mesh_pass.h"
#include "platform/gl/particle_pass.h"
#include "platform/gl/render_scale.h"
#include "platform/gl/render_stats.h"
#include "platform/gl/scene_target.h"
#include "platform/gl/scene_view.h"
#include "platform/gl/shaders.h"
#include "platform/gl/sky_pass.h"
#include "platform/gl/ui_pass.h"

namespace corral {
class Engine;
class SceneRegistry;
}  // namespace corral

namespace corral::gl {

class GlRenderer final : public Renderer {
 public:
  /// Needs a current context of that flavor. Check ok() afterwards.
  explicit GlRenderer(GlFlavor flavor);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool ok() const { return error_.empty(); }
  /// After the context was lost and given back (a browser may do so at any time): builds
  /// every GL object again. The context must be current.
  void rebuild();
  const std::string& error() const { return error_; }

  /// The drawable's size in physical pixels (the UI and the touches use the same) and its
  /// physical pixels per CSS pixel or window point, which bound the scene's resolution.
  void setViewport(int width, int height, double pixelRatio = 1.0);
  /// The advertising SDK's overlay to draw on top, or null.
  void setOverlay(const AdOverlay* overlay) { overlay_ = overlay; }

  void render(Engine& engine) override;
  const RenderStats& stats() const { return stats_; }
  /// The frame budget's choice of resolutions (a host sizing its own drawable asks it).
  const RenderScale& renderScale() const { return scale_; }
  /// Holds the scene's looks as they are (every effect on at first), whatever the frames
  /// cost: for measuring them and for pictures of them.
  void holdLooks() { holdLooks_ = true; }
  /// Samples per scene pixel while the budget allows multisampling.
  static constexpr int kSceneSamples = 4;

  /// The frame just drawn, RGBA, rows from top to bottom (call before presenting it).
  void readPixels(std::vector<std::uint8_t>& rgba) const;
  /// Draws over the frame which pixels show an object carrying one of these tags (or a child
  /// of one), seen by the last frame's camera: white on black, RGBA, rows top to bottom.
  void readTagMask(const SceneRegistry& scenes, const std::vector<std::string>& tags,
                   std::vector<std::uint8_t>& rgba);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void buildPipeline();
  bool multisampledTextures() const;
  void releasePipeline();
  void forgetPipeline();
  void beginScene();
  void drawShadows();
  void endScene();
  void collect(Engine& engine);

  GlFlavor flavor_;
  std::string error_;
  int width_ = 720, height_ = 1280;
  const AdOverlay* overlay_ = nullptr;

  // The passes, each with its programs, buffers and per-frame lists.
  MeshPass meshes_;
  ContactShadows shadows_;
  SkyPass sky_;
  ParticlePass particles_;
  UiPass ui_;
  unsigned presentProgram_ = 0;         // the scene target's
  unsigned resolveProgram_ = 0;         // its samples' average, where the GL has the textures
  unsigned presentSamplesProgram_ = 0;  // the average and the present at once, there too
  SceneCamera camera_;
  SceneView view_;  // this frame's camera and look, the last one's between frames
  RenderStats stats_;
  RenderScale scale_;
  SceneTarget target_;
  bool offscreen_ = false;  // this frame's scene goes to target_
  double lastFrame_ = -1;   // steady clock seconds at the previous render()
  bool holdLooks_ = false;
};

/// Writes RGBA pixels (rows top to bottom) as a PNG file; false (and why, when `error` is given)
/// unless the whole file reached the disk.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error = nullptr);

}  // namespace corral::gl
