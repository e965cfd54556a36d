/*
 * Fills an engine's scene with plain meshes and UI images for the render tests to draw. The
 * builders go through two helpers, one for a mesh object and one for a root UI element, which
 * create the object in the engine's scene registry, then add and fill its components. buildField
 * and buildMenu each add their own "Camera" and "Ground", so a scene takes one of them, while the
 * level UI and the window add only UI elements. Object names act as keys: tests and screenRectOf
 * look elements up by them, so a rename here must be matched there.
 */
#include "test_scenes.h"

#include <string>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"
#include "platform/ui_router.h"

namespace corral::render_test {
namespace {

// With a parent, `pos` is an offset from it; without one it is a world position. The size goes to
// the mesh renderer, not to the object.
GameObject& body(Engine& e, std::string name, MeshKind kind, Vec3 pos, Vec3 size, Color c,
                 GameObject* parent = nullptr) {
  GameObject& o = e.scenes().createObject(std::move(name), parent);
  if (parent)
    o.setLocalPosition(pos);
  else
    o.setPosition(pos);
  auto& m = o.addComponent<MeshRenderer>();
  m.mesh = kind;
  m.setSize(size);
  m.color = c;
  return o;
}

// `at` is the offset from `anchor`. Elements with a higher `order` lie over those with a lower
// one.
Image& ui(Engine& e, std::string name, ImageStyle style, Vec2 anchor, Vec2 at, float w, float h,
          Color c, std::string text = {}, int order = 0) {
  GameObject& o = e.scenes().createObject(std::move(name));
  auto& rt = o.addComponent<RectTransform>();
  rt.anchor = anchor;
  rt.localPosition = {at.x, at.y, 0};
  rt.width = w;
  rt.height = h;
  auto& img = o.addComponent<Image>();
  img.style = style;
  img.color = c;
  img.text = std::move(text);
  img.order = order;
  return img;
}

}  // namespace

GameObject& buildField(Engine& e, const FieldSpec& layout) {
  body(e, "Ground", MeshKind::Cube, {0, -0.1f, 6}, {6.2f, 0.2f, 26}, {0.86f, 0.88f, 0.92f, 1});
  body(e, "WallLeft", MeshKind::Cube, {-3.2f, 0.3f, 6}, {0.2f, 0.6f, 26}, {0.55f, 0.6f, 0.7f, 1});
  body(e, "WallRight", MeshKind::Cube, {3.2f, 0.3f, 6}, {0.2f, 0.6f, 26}, {0.55f, 0.6f, 0.7f, 1});
  int n = 0;
  for (int r = 0; r < layout.rows; ++r)
    for (int c = 0; c < layout.cols; ++c, ++n) {
      // Column 0 is centred at x = -2.5; with the default spacing column 9 is at -2.5 + 0.55 * 9 =
      // 2.45, between the walls at -3.2 and 3.2.
      Vec3 p{-2.5f + layout.spacing * static_cast<float>(c), 0.2f,
             layout.z0 + layout.spacing * static_cast<float>(r)};
      // `n` runs on across rows, so with hostileEvery 5 bodies 4, 9, 14 are hostile. The test for
      // zero comes first, which keeps the remainder from dividing by zero.
      bool hostile = layout.hostileEvery > 0 && n % layout.hostileEvery == layout.hostileEvery - 1;
      if (hostile)
        body(e, "Enemy", MeshKind::Cube, p, {0.4f, 0.4f, 0.4f}, kHostile);
      else
        body(e, "Ball", MeshKind::Sphere, p, {0.4f, 0.4f, 0.4f}, kCollectable);
    }
  GameObject& col = body(e, "Collector", MeshKind::Cylinder, {0, 0.15f, -6}, {1.4f, 0.3f, 1.4f},
                         {0.2f, 0.35f, 0.95f, 1});
  // The offset is from the collector's centre: 0.16 is just over its half height of 0.15, so the
  // ring isn't buried in the cylinder.
  body(e, "CollectorRim", MeshKind::Ring, {0, 0.16f, 0}, {1.3f, 0.02f, 1.3f}, {1, 1, 1, 0.8f},
       &col);
  GameObject& cam = e.scenes().createObject("Camera");
  cam.setPosition({0, 7, -13});
  cam.setRotation(Quat::euler(32, 0, 0));
  cam.addComponent<Camera>();
  return cam;
}

void buildLevelUi(Engine& e, int segments, int filled) {
  ui(e, "ProgressBar", ImageStyle::Panel, {0.5f, 1}, {0, -70}, 660, 34, {0, 0, 0, 0.35f}, {}, -1);
  // The segments share 640 of the bar's 660 units. With four, each gets 160: the centres are -240,
  // -80, 80 and 240, and a width of 156 leaves gaps of 4.
  const float segW = 640.0f / static_cast<float>(segments);
  for (int j = 1; j <= segments; ++j) {
    Image& s = ui(e, "Segment" + std::to_string(j), ImageStyle::Segment, {0.5f, 1},
                  {-320.0f + (static_cast<float>(j) - 0.5f) * segW, -70}, segW - 4, 24, kSegment);
    // Segments past `filled` still exist and can be found by name; they are only hidden.
    s.setShown(j <= filled);
  }
  ui(e, "LevelTitle", ImageStyle::Title, {0.5f, 1}, {-150, -130}, 300, 60, {0.15f, 0.2f, 0.4f, 1},
     "Level 3");
  ui(e, "Retry", ImageStyle::Button, {1, 1}, {-80, -150}, 120, 80, kButton, "Retry", 5);
}

// Orders 20 to 22 put the window over the level's UI, whose highest order is the retry button's 5.
void buildCompleteWindow(Engine& e) {
  ui(e, "LevelCompleteBackGround", ImageStyle::Panel, {0.5f, 0.5f}, {0, 40}, 560, 640, kPanel, {},
     20);
  ui(e, "LevelComplete", ImageStyle::Title, {0.5f, 0.5f}, {0, 250}, 500, 110, {0.2f, 0.3f, 0.6f, 1},
     "Level Complete", 21);
  ui(e, "NextButton", ImageStyle::Button, {0.5f, 0.5f}, {0, 50}, 400, 130, {0.3f, 0.75f, 0.35f, 1},
     "Next", 22);
  ui(e, "ExitButton", ImageStyle::Button, {0.5f, 0.5f}, {0, -140}, 400, 110, kButton, "Exit", 22);
}

void buildMenu(Engine& e, float soundX, float vibrateX) {
  GameObject& cam = e.scenes().createObject("Camera");
  cam.setPosition({0, 6, -10});
  cam.setRotation(Quat::euler(25, 0, 0));
  cam.addComponent<Camera>();
  body(e, "Ground", MeshKind::Cube, {0, -0.1f, 6}, {6.2f, 0.2f, 26}, {0.86f, 0.88f, 0.92f, 1});
  ui(e, "Title", ImageStyle::Title, {0.5f, 0.5f}, {0, 330}, 600, 140, {0.15f, 0.2f, 0.45f, 1},
     "corral");
  ui(e, "PlayButton", ImageStyle::Button, {0.5f, 0.5f}, {0, 40}, 420, 150, kButton, "Play");
  const float xs[2] = {soundX, vibrateX};
  const char* names[2] = {"Sound", "Vibrate"};
  for (int i = 0; i < 2; ++i) {
    float y = -200.0f - 130.0f * static_cast<float>(i);
    ui(e, std::string(names[i]) + "Label", ImageStyle::Title, {0.5f, 0.5f}, {-150, y}, 220, 56,
       {0.15f, 0.2f, 0.45f, 1}, names[i]);
    Image& track = ui(e, std::string(names[i]) + "Track", ImageStyle::Track, {0.5f, 0.5f}, {120, y},
                      180, 70, {0.75f, 0.8f, 0.9f, 1});
    // As a child of the track, the handle moves with it, and `xs[i]` counts from the track.
    GameObject& handle =
        e.scenes().createObject(std::string(names[i]) + "Handle", &track.gameObject());
    auto& rt = handle.addComponent<RectTransform>();
    rt.width = 62;
    rt.height = 62;
    rt.localPosition = {xs[i], 0, 0};
    auto& img = handle.addComponent<Image>();
    img.style = ImageStyle::Handle;
    img.order = 1;
  }
}

// Gives a default Rect when no object has the name or it lacks a RectTransform, so a misspelt name
// does not crash here.
Rect screenRectOf(Engine& e, std::string_view name) {
  GameObject* o = e.scenes().find(name);
  auto* rt = o ? o->getComponent<RectTransform>() : nullptr;
  return rt ? rt->screenRect(e.ui().input().screenSize()) : Rect{};
}

}  // namespace corral::render_test
