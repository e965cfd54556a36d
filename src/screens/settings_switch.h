#pragma once
// The sliding on/off switch of one stored setting. A press slides the handle along the track
// to the other end at `speed` progress per second; from the first frame of the slide the
// icons show the new state and the new value is written (the store touches disk only when
// the value changes, so a slide costs one write).
//
// `isOn` is true while the feature is OFF (stored 0); the on/off in the field names follow
// `isOn`, not the feature. The slide progress `t` is one value per switch class and outlives
// scene loads, so a slide cut short by a load makes the next slide of that class start
// part-way.

#include <string>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/scene_registry.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "screens/start_menu_script.h"

namespace corral {

/// Derived provides className() and key() (the settings key it reads and writes).
template <class Derived>
class SettingsSwitch : public Behaviour<Derived> {
 public:
  static void describe(ClassBuilder<Derived>& b) { b.op("Switching", &SettingsSwitch::Switching); }

  /// Progress of the running slide, 0 to just above 1; one per class, kept across scenes.
  static inline float t = 0.0f;

  bool isOn = false;
  ObjectRef handle;
  Ref<RectTransform> handleTransform;
  float handleSize = 0;
  Ref<RectTransform> toggle;
  float onPosX = 0;
  float offPosX = 0;
  float handleOffset = 0;
  ObjectRef onIcon;
  ObjectRef offIcon;
  float speed = 0;
  bool switching = false;

  void awake() override {
    Engine& e = this->engine();
    if (GameObject* h = e.scenes().resolve(handle)) {
      if (auto* rt = h->template getComponent<RectTransform>()) {
        handleTransform = rt;
        handleSize = rt->width;
      }
    }
    if (RectTransform* track = e.scenes().resolve(toggle)) {
      onPosX = track->width * 0.5f - handleSize * 0.5f - handleOffset;
      offPosX = -onPosX;
    }
    isOn = e.settings().getInt(Derived::key(), 1) == 0;
  }

  void start() override {
    setHandleX(isOn ? onPosX : offPosX);
    showIcons(isOn);
  }

  void update() override {
    if (switching) StartToggleing(isOn);
  }

  /// The switch's button: starts a slide. A press during a slide changes nothing.
  void Switching() { switching = true; }

  /// One frame of a slide; `tStatus` is the current `isOn`.
  void StartToggleing(bool tStatus) {
    float start = tStatus ? onPosX : offPosX;
    float end = tStatus ? offPosX : onPosX;
    int newValue = tStatus ? 1 : 0;
    Vec3 p = SmoothMove(handle, start, end);  // may end the slide and flip isOn
    if (RectTransform* rt = this->engine().scenes().resolve(handleTransform)) rt->localPosition = p;
    showTrack(p.x);
    showIcons(!tStatus);
    this->engine().settings().setInt(Derived::key(), newValue);
  }

  /// Advances `t` and returns the handle's local position for it.
  Vec3 SmoothMove(ObjectRef /*handle*/, float startPosX, float endPosX) {
    t = t + speed * this->engine().clock().time().deltaTime;
    float x = lerp(startPosX, endPosX, t);
    StopSwitching();
    return {x, 0, 0};
  }

  void StopSwitching() {
    if (t > 1.0f) {
      switching = false;
      t = 0.0f;
      isOn = !isOn;
    }
  }

 private:
  void setHandleX(float x) {
    if (RectTransform* rt = this->engine().scenes().resolve(handleTransform))
      rt->localPosition = {x, 0, 0};
    showTrack(x);
  }
  /// The track's accent follows the handle: full at the feature-on end (offPosX), none at
  /// the other, blending while it slides. Looks only.
  void showTrack(float x) {
    RectTransform* track = this->engine().scenes().resolve(toggle);
    Image* img = track ? track->gameObject().template getComponent<Image>() : nullptr;
    if (!img) return;
    img->fill =
        onPosX != offPosX ? clamp01((onPosX - x) / (onPosX - offPosX)) : (isOn ? 0.0f : 1.0f);
  }
  void showIcon(ObjectRef icon, bool on) {
    if (GameObject* o = this->engine().scenes().resolve(icon))
      if (auto* img = o->template getComponent<Image>()) img->setShown(on);
  }
  /// Icons for an `isOn` state: onIcon while the feature is off, offIcon while it is on.
  void showIcons(bool onState) {
    showIcon(onIcon, onState);
    showIcon(offIcon, !onState);
  }
};

class SoundButtonController : public SettingsSwitch<SoundButtonController> {
 public:
  static std::string className() { return "SoundButtonController"; }
  static const char* key() { return StartMenuScript::Sound; }
};

class VibrationButtonController : public SettingsSwitch<VibrationButtonController> {
 public:
  static std::string className() { return "VibrationButtonController"; }
  static const char* key() { return StartMenuScript::Vibrate; }
};

}  // namespace corral
