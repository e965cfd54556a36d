#pragma once
// The renderer on OpenGL 3.3 core / OpenGL ES 3.0 / WebGL2 (one code path). Its host (the
// SDL window, a browser page) makes a GL context current, builds it, tells it the drawable
// size and presents each frame after Engine::frame has called render().
//
// What it draws, in order: every active object with a visible MeshRenderer the camera can
// see, swallowed bodies on their way into the mouth among them, one instanced draw call per
// mesh kind (long boxes, the ground plates and walls, have a mesh cut into sections); a gradient
// sky behind them (drawn after the opaque bodies, so the depth test skips every pixel they cover);
// the translucent bodies in a second call per kind; particles and the swallows' flashes in one
// call; the user interface (Image on RectTransform, by order) and the advertising overlay, one call
// per run of shapes or of text, panels, titles and buttons as pictures of their layers while they
// stay the same. The 3D part goes to an offscreen target at the size RenderScale picks for the
// frame budget and is stretched onto the drawable; the user interface is drawn at the drawable's
// full size.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/environment.h"
#include "platform/gl/contact_shadows.h"
#include "platform/gl/font.h"
#include "platform/gl/instanced_quad.h"
#include "platform/gl/render_scale.h"
#include "platform/gl/scene_target.h"
#include "platform/gl/shaders.h"
#include "platform/gl/ui_geometry.h"
#include "platform/mesh_renderer.h"

namespace corral::gl {

struct RenderStats {
  int drawCalls = 0;       // last frame
  int bodiesDrawn = 0;     // mesh instances sent to the GPU, last frame
  int bodiesCulled = 0;    // outside the camera's view, last frame
  int uiDrawCalls = 0;     // of drawCalls: one per run of shapes or of text, last frame
  long long uiPixels = 0;  // area of the UI's quads (its fill, blended), last frame
  int sceneWidth = 0, sceneHeight = 0;  // the 3D scene's pixels, last frame
  int sceneSamples = 0;                 // samples per scene pixel, last frame
  int shadows = 0;                      // contact shadows drawn, last frame
  long long frames = 0;
};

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
  /// cost: for measuring them.
  void holdLooks() { holdLooks_ = true; }
  /// Samples per scene pixel while the budget allows multisampling.
  static constexpr int kSceneSamples = 4;

  /// The frame just drawn, RGBA, rows from top to bottom (call before presenting it).
  void readPixels(std::vector<std::uint8_t>& rgba) const;
  /// Draws over the frame which pixels show an object carrying one of these tags (or a child
  /// of one), seen by the last frame's camera: white on black, RGBA, rows top to bottom.
  void readTagMask(const Engine& engine, const std::vector<std::string>& tags,
                   std::vector<std::uint8_t>& rgba);
  int width() const { return width_; }
  int height() const { return height_; }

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
  struct UiVertex {
    float x, y, lx, ly;
    float hx, hy, radius, soft;
    float r, g, b, a;
  };
  enum class UiKind { Shapes, Text, Picture };
  struct UiRun {  // consecutive UI vertices drawn by one program, in drawing order
    UiKind kind;
    std::size_t first;
    unsigned texture = 0;  // a picture's
  };
  // An image's layers (a title's outline, shadow and face; a button's shadow, edge, face,
  // gloss and label) drawn once into a texture and then shown as one quad while they stay the
  // same: every layer blends and runs its distance field or font lookup on each pixel, and
  // sampling the font six times a pixel for a title was the UI's dearest part. Vertices are
  // relative to the picture's bottom-left pixel, runs to its first vertex.
  struct Picture {
    std::vector<UiVertex> vertices;
    std::vector<UiRun> runs;
    unsigned texture = 0;
    int width = 0, height = 0;
    long long lastFrame = 0;
    UiPolygon outline;  // where it is drawn
  };
  struct UiItem {
    int order;
    std::uint64_t seq;
    const GameObject* object;
  };
  struct SeenBody {
    const MeshRenderer* body;
    Vec3 centre;
  };
  static constexpr std::size_t kMaxPictures = 32;
  static constexpr int kMaxPictureSide = 2048;          // every GLES 3 texture may be this large
  static constexpr long long kPictureTexels = 4 << 20;  // all pictures together: 16 MB
  // A GPU mesh per MeshKind, then the long boxes (buildLongBox: along x, along z).
  static constexpr int kMeshSlots = static_cast<int>(MeshKind::Count) + 2;
  static constexpr int kBuckets = kMeshSlots * 2;  // opaque, translucent

  void buildPipeline();
  void beginScene();
  void endScene();
  unsigned program(ShaderId vs, ShaderId fs);
  void collect(Engine& engine);
  void drawSky();
  void beginMeshes(bool translucent);  // the pass's programs in use, the plain one current
  void drawMeshPass(bool translucent);
  void endMeshes();
  void collectSwallows(const Engine& engine);
  /// One mesh instance into its kind's bucket, opaque or translucent by its colour.
  void addInstance(MeshKind mesh, Vec3 pos, Quat rotation, Vec3 size, Color color);
  void drawParticles(const Engine& engine);
  void drawUi(Engine& engine);
  void buildImage(Engine& engine, const GameObject& o, Vec2 screen);
  void drawImage(Engine& engine, const GameObject& o, Vec2 screen);
  // One function per ImageStyle (image_styles.cpp), each given the image and where it lies.
  struct ImageLook {
    const Image& image;
    Rect r;       // screen pixels
    float scale;  // UI scale: reference pixels to screen pixels
    Vec2 screen;  // the screen's size, pixels
  };
  void drawPanel(const ImageLook& l);
  void drawTitle(const ImageLook& l);
  void drawButton(Engine& engine, const Button* button, const ImageLook& l);
  void drawIcon(const ImageLook& l);
  void drawTrack(const ImageLook& l);
  void drawHandle(const ImageLook& l);
  void drawSegment(const ImageLook& l);
  void drawPlate(const ImageLook& l);
  void drawBanner(const ImageLook& l);
  void drawHand(const ImageLook& l);
  void buildOverlay(Vec2 screen);

  // UI primitives, screen pixels with y up. `hidden` is an area an opaque plate drawn later
  // covers whole: a shape's quad leaves it out, since nothing drawn there would show.
  void rect(Rect r, float radius, Color c, float soft = 1.0f, Rect hidden = {});
  void uiRun(UiKind kind, unsigned texture = 0);  // the kind of the vertices pushed next
  struct PictureMark {                            // where an image's layers begin
    std::size_t first, firstRun;
    long long pixels;
  };
  /// The image's layers since `mark` become a picture's quad once the same layers were drawn
  /// in an earlier frame.
  void keepAsPicture(const PictureMark& mark);
  bool paintPicture(Picture& p);
  void uploadUi(const UiVertex* v, std::size_t n);
  void releasePictures();
  void shadow(Rect r, float radius, float spread, float alpha, Rect hidden = {});
  void text(std::string_view s, float px, Vec2 centre, Color c, float maxWidth = 0);

  GlFlavor flavor_;
  std::string error_;
  int width_ = 720, height_ = 1280;
  const AdOverlay* overlay_ = nullptr;

  unsigned meshProgram_ = 0, meshTranslucentProgram_ = 0, ballProgram_ = 0,
           ballTranslucentProgram_ = 0;
  unsigned skyProgram_ = 0, uiShapeProgram_ = 0, uiTextProgram_ = 0, uiPictureProgram_ = 0,
           particleProgram_ = 0;
  unsigned presentProgram_ = 0;
  unsigned skyVao_ = 0;
  unsigned uiVao_ = 0, uiVbo_ = 0;
  std::size_t uiCapacity_ = 0;
  InstancedQuad particles_;
  ContactShadows shadows_;
  unsigned fontTexture_ = 0;
  std::array<MeshGpu, static_cast<std::size_t>(kMeshSlots)> meshes_{};

  Font font_;
  std::array<std::vector<Instance>, kBuckets> buckets_;
  std::vector<float> particleData_;
  std::vector<UiVertex> ui_;
  std::vector<UiRun> uiRuns_;
  std::vector<Picture> pictures_;
  std::vector<UiVertex> pictureScratch_;
  std::vector<UiRun> pictureRunsScratch_;
  std::vector<Vec2> hullScratch_;
  bool splitRun_ = false;  // the next vertices start a run of their own
  std::vector<UiItem> items_;
  std::vector<SeenBody> seen_;  // bodies the index found in view, this frame
  Handle camera_{};
  std::array<float, 16> viewProj_{};
  SceneLook look_;  // of the scene's Environment, or a clear day
  Vec3 eye_{}, camRight_{1, 0, 0}, camUp_{0, 1, 0};
  RenderStats stats_;
  RenderScale scale_;
  SceneTarget target_;
  bool offscreen_ = false;  // this frame's scene goes to target_
  double lastFrame_ = -1;   // steady clock seconds at the previous render()
  bool holdLooks_ = false;
  int edgeSamples_ = 1;   // of the buffer the bodies go to: balls smooth their edges when > 1
  float pixelSpan_ = 1;   // the view's height one unit in front of the eye
  float pixelAtOne_ = 0;  // a scene pixel's world size one unit in front of the eye
};

/// Writes RGBA pixels (rows top to bottom) as a PNG file. False if it cannot be written.
/// Writes the pixels as a PNG file; false (and why, when `error` is given) unless the whole
/// file reached the disk.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error = nullptr);

}  // namespace corral::gl
