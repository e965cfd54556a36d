/*
 * Assembles the start menu from plain scene objects: a drawn backdrop, the ad manager and menu
 * script, then the title, buttons, switches and links. Scripts are created before the buttons that
 * call them, since each binding needs its target. The two switches share one template that differs
 * only in the controller class it adds, so a change to the row's layout reaches both.
 */
#include "content/start_menu_scene.h"

#include "ads/ad_manager.h"
#include "content/level_layout.h"
#include "content/scene_names.h"
#include "content/scene_ui.h"
#include "platform/audio_source.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_registry.h"
#include "screens/settings_switch.h"
#include "screens/start_menu_script.h"
#include "screens/url_open_script.h"

namespace corral::content {
namespace {

// One row: the icon with the state in words at the left, the switch at the right, and a
// plate under both that takes a tap anywhere on the row as a press of the switch.
template <class Switch>
void buildSwitch(Engine& e, const char* name, IconSymbol symbol, const char* offWords,
                 const char* onWords, float y) {
  UiSpec row;
  row.style = ImageStyle::Plate;
  row.at = {0, y};
  row.w = 560;
  row.h = 104;
  row.color = {1, 1, 1, 0.55f};
  // Below the default order 0 of the track and icons, so the plate stays behind them.
  row.order = -1;
  Image& rowImg = uiImage(e, std::string(name) + "Row", row);
  UiSpec track;
  track.style = ImageStyle::Track;
  track.at = {165, y};
  track.w = 180;
  track.h = 76;
  track.color = {0.7f, 0.72f, 0.78f, 1};
  Image& trackImg = uiImage(e, std::string(name) + "Toggle", track);
  // The handle is a child of the track, so its position is relative to the track, and order 1
  // draws it over it.
  UiSpec handle;
  handle.style = ImageStyle::Handle;
  handle.w = 68;
  handle.h = 68;
  handle.order = 1;
  Image& handleImg = uiImage(e, std::string(name) + "Handle", handle, &trackImg.gameObject());
  // One spec serves both icons, which lie in the same place; only the words change in between, so
  // the second must be built after icon.text is set anew.
  UiSpec icon;
  icon.style = ImageStyle::Icon;
  icon.at = {-125, y};
  icon.w = 270;
  icon.h = 76;
  icon.text = offWords;
  Image& onIcon = uiImage(e, std::string(name) + "OnIcon", icon);  // shown while the feature is off
  onIcon.symbol = symbol;
  onIcon.symbolOff = true;
  icon.text = onWords;
  Image& offIcon = uiImage(e, std::string(name) + "OffIcon", icon);
  offIcon.symbol = symbol;

  auto& sw = trackImg.gameObject().addComponent<Switch>();
  // The switch sits on the track's object and is handed the parts it works with, so all of them
  // must exist by now.
  sw.handle = &handleImg.gameObject();
  sw.toggle = trackImg.gameObject().template getComponent<RectTransform>();
  // The same margin the handle has above and below in its track: (76 - 68) / 2 = 4.
  sw.handleOffset = 4;
  sw.onIcon = &onIcon.gameObject();
  sw.offIcon = &offIcon.gameObject();
  sw.speed = kSwitchSpeed;
  // Track and plate call the same operation on the same switch, so the plate needs no state of its
  // own.
  bindButton(trackImg, &sw, "Switching");
  bindButton(rowImg, &sw, "Switching");
}

}  // namespace

void buildStartMenuScene(Engine& e) {
  // A little field behind the menu, drawn only.
  GameObject& cam = e.scenes().createObject(kCamera);
  cam.setPosition(Vec3{kXMid, 0, -5.16f} + kCameraOffset);
  cam.setRotation(Quat::euler(kCameraPitch, 0, 0));
  cam.addComponent<Camera>();
  GameObject& ground = e.scenes().createObject("Ground");
  // Half the slab's height below zero, which puts its top at y = 0.
  ground.setPosition({kXMid, -0.5f, 0});
  auto& gm = ground.addComponent<MeshRenderer>();
  gm.setSize({7.7f, 1.0f, 16.0f});
  gm.color = {0.86f, 0.88f, 0.92f, 1};
  // A band of cubes between the title and the play button.
  for (int i = 0; i < 65; ++i) {
    GameObject& b = e.scenes().createObject("Body");
    // 65 cubes make 5 rows of 13: i % 13 is the column and i / 13 the row. The columns run from
    // -2.16 to +2.16 about kXMid, and cube 13 starts the second row at z = 3.36. A step of 0.36
    // leaves 0.10 between cubes, and y = 0.13 is half a cube, so they rest on the ground.
    b.setPosition({kXMid - 2.16f + 0.36f * static_cast<float>(i % 13), 0.13f,
                   3.0f + 0.36f * static_cast<float>(i / 13)});
    auto& m = b.addComponent<MeshRenderer>();
    m.setSize({0.26f, 0.26f, 0.26f});
    // As a row holds an odd number of cubes, alternating by i gives a chequerboard: cube 0 is
    // yellow and cube 13, next to it in the second row, is green. An even row length would give
    // stripes.
    m.color = i % 2 ? Color{0.40f, 0.82f, 0.45f, 1}
                    : Color{0.99f, 0.77f, 0.25f, 1};  // red is for hostile bodies only
  }

  // The ad manager comes first, so the menu's banner request finds a banner.
  GameObject& adObj = e.scenes().createObject("adManager");
  auto& ads = adObj.addComponent<ADManager>();
  GameObject& menuObj = e.scenes().createObject("StartMenuScript");
  auto& menu = menuObj.addComponent<StartMenuScript>();
  menu.adManager = &ads;

  UiSpec title;
  title.style = ImageStyle::Title;
  title.text = "corral";
  // Anchored to the top edge, so the negative offset hangs the title down from it, while the
  // buttons and switches keep the default centre anchor.
  title.anchor = {0.5f, 1.0f};
  title.at = {0, -220};
  title.w = 560;
  title.h = 160;
  uiImage(e, "Title", title);
  UiSpec play;
  play.style = ImageStyle::Button;
  play.text = "Play";
  play.at = {0, 80};
  play.w = 420;
  play.h = 150;
  bindButton(uiImage(e, kPlayButton, play), &menu, "PlayGame");

  // The rows lie 120 apart and are 104 high, which leaves 16 between the plates.
  buildSwitch<SoundButtonController>(e, "Sound", IconSymbol::Sound, "Sound off", "Sound on", -130);
  buildSwitch<VibrationButtonController>(e, "Vibration", IconSymbol::Vibration, "Vibration off",
                                         "Vibration on", -250);

  GameObject& urlObj = e.scenes().createObject("URLOPenScript");
  auto& urls = urlObj.addComponent<URLOPenScript>();
  struct Link {
    const char* name;
    const char* text;
    float x;
    const char* op;
  };
  // Steps of 225 with buttons 200 wide leave 25 between them; op must match an operation of
  // URLOPenScript.
  for (Link l : {Link{"PuzzleGameButton", "Puzzle", -225, "PuzzleGame"},
                 Link{"ColorPaintGameButton", "Paint", 0, "ColorPaintGame"},
                 Link{"RateUsLinkButton", "Rate", 225, "RateUSLink"}}) {
    UiSpec s;
    s.style = ImageStyle::Button;
    s.text = l.text;
    s.at = {l.x, -400};
    s.w = 200;
    s.h = 110;
    bindButton(uiImage(e, l.name, s), &urls, l.op);
  }
}

}  // namespace corral::content
