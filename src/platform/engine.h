#pragma once
// The engine: a facade over its parts, each with one job and a file pair of its own (the
// scene registry, the clocks, calls by name and routines, input and UI routing, physics glue,
// effects), and the services it runs on (settings, device, audio, log, events). It runs the
// frame below; game code calls the parts through it.
//
// Frame order (Engine::frame, one frame of dt seconds):
//   0. advance the frame clock (Engine::frameClock) by dt, paused or not: the real time of
//      looks, never read by the game
//   1. apply a requested scene load (old components get disable, then destroy, both in
//      creation order; the new scene is built, then awake and enable run for all its
//      components in creation order)
//   2. advance the game clock by dt (capped at Time::maxDeltaTime)
//   3. sample input; dispatch button presses (taps that ended this frame); let frame hooks
//      (advertising SDK) deliver their queued events
//   4. awake/enable components created since, then start every component not yet started
//      that is active and enabled, in creation order (the others wait until first enabled)
//   5. fixed steps while the accumulator holds one; each: fixedUpdate of all, physics step,
//      trigger reports (enter/stay/exit) in the backend's order, each to the components of
//      the trigger's object, then removals
//   6. update of all
//   7. resume routines: each routine that existed before this pass steps once, in the order
//      they joined the running list; a routine joins when its first step (run inside the
//      start call) returns, so one started inside another's first step runs before it; a
//      routine started during the pass waits for the next frame; a routine whose owner's
//      object is inactive skips its step
//   8. run due delayed and repeating calls (due on the game clock of step 2; a call made
//      during the frame with delay 0 runs here, after its caller has returned)
//   9. removals
//  10. advance the effects (particles, swallowed bodies) by the frame's dt: the renderer's,
//      on the game clock, so a run without a window has them too; the game never reads them
//  11. render
// While the game is paused (Engine::pause) a frame runs none of 1-10: the clock, the frame
// count, fixed steps, physics, routines, delayed calls and effects stand still and no scene
// load completes. It samples input (a drag made meanwhile steers nothing afterwards), dispatches
// presses to the buttons marked whilePaused only, on a phone lets the back key press the
// shown one marked backKey (the open panel's way out; the game's back key never sees it), and
// renders. A pause or resume asked for
// during a frame takes effect from the next frame, so paused time does not exist in game
// time: a run read in game time is the same with and without its pauses.
// "All" in 5 and 6 means every started, active and enabled component whose class has that
// step of its own, in the order they started. A removal (5, 9) disables, then destroys, the
// removed objects' components; their routines and pending calls end before the objects are
// freed.
// A quit requested during the frame ends the run after the frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/audio_source.h"
#include "platform/calls.h"
#include "platform/component.h"
#include "platform/effects.h"
#include "platform/events.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/physics_glue.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/scene_registry.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/ui_router.h"

namespace corral {

class AdsSdk;
class Environment;

/// What the engine runs on: a front end (src/app/) picks a backend for each and hands it
/// over. What a backend provides:
///   log       lines to stdout (headless/recording.h), which the page shows in its console
///   device    sdl/SdlDevice, web/WebDevice          audio     sdl/SdlAudio, web/WebAudio
///   physics   bullet/BulletPhysics                  renderer  gl/GlRenderer
///   settings  a SettingsStore on native/SettingsWriter over a file, or on web/LocalStorage
///   ads       simads/SimAdNetwork
/// Input is no service: each front end feeds input() from its backend's events
/// (sdl/TouchRouter, web/WebInput). A null member gets the engine's inert stand-in (tests).
struct Services {
  LogOut* log = nullptr;
  Device* device = nullptr;
  AudioOut* audio = nullptr;
  ParticleOut* particles = nullptr;
  PhysicsBackend* physics = nullptr;
  SettingsStore* settings = nullptr;
  Renderer* renderer = nullptr;
  EventSink* events = nullptr;
  /// The advertising SDK (platform/ads_sdk.h); it must outlive the engine. Its FrameHook is
  /// added with addFrameHook. Null: an SDK that never loads anything.
  AdsSdk* ads = nullptr;
};

class Engine {
 public:
  explicit Engine(Services services = {}, std::uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- scenes (SceneRegistry) ----------------------------------------------------------
  void setScenes(std::vector<SceneDef> scenes) { scene_.setScenes(std::move(scenes)); }
  int sceneCount() const { return scene_.sceneCount(); }
  bool hasScene(int index) const { return scene_.hasScene(index); }
  /// Requests a load; it completes at the start of the next frame. An index that names no
  /// scene is refused with a diagnostic (returns false).
  bool loadScene(int index);
  bool loadScene(std::string_view name);
  /// Loads at once (start-up and tests).
  bool loadSceneNow(int index);
  int activeSceneIndex() const { return scene_.activeIndex(); }
  std::string_view activeSceneName() const { return scene_.activeName(); }

  /// Runs `fn` to create objects in the running scene, then awake and enable for what it
  /// created (tests, and objects made during play). `start` follows in the next frame.
  void spawn(const std::function<void(Engine&)>& fn) { scene_.build(fn); }

  // ---- objects (SceneRegistry) ---------------------------------------------------------
  GameObject& createObject(std::string name, GameObject* parent = nullptr) {
    return scene_.createObject(std::move(name), parent);
  }
  /// Marks the object and its children for removal at the next removal point.
  void destroy(GameObject& o) { scene_.destroy(o); }
  /// Removes `body` as destroy does; the renderer shows it going into `into`.
  void swallow(GameObject& body, const GameObject& into);
  /// Removes `body` as destroy does; the renderer shows it breaking where it stood, and the
  /// hit is heard (a look-only sound: see playEffectSound).
  void shatter(GameObject& body);
  /// A sound of the platform's own looks (a hit, a button's click), not one of the game's:
  /// heard only while "SOUND" reads exactly 1, as the collection sound is, and never traced.
  void playEffectSound(std::string_view clip);
  /// First active object of that name in creation order, or nullptr.
  GameObject* find(std::string_view name) const { return scene_.find(name); }
  GameObject* resolve(ObjectRef r) const { return scene_.object(r.handle); }
  Component* resolve(Handle h) const { return scene_.component(h); }
  template <class T>
  T* resolve(Ref<T> r) const {
    Component* c = resolve(r.handle);
    if constexpr (std::is_same_v<T, Component>) {
      return c;
    } else {
      return c && &c->classInfo() == &T::staticInfo() ? static_cast<T*>(c) : nullptr;
    }
  }
  /// Every live object, in creation order.
  const std::vector<GameObject*>& objects() const { return scene_.objects(); }
  // What a renderer reads each frame, kept as components come and go so that it never walks
  // every object. The lists run in the order their components were made and may hold
  // inactive or disabled ones; GameObject::serial orders by the objects' creation.
  BodyIndex& bodies() { return scene_.bodies(); }
  const std::vector<Image*>& images() const { return scene_.images(); }
  const std::vector<Camera*>& cameras() const { return scene_.cameras(); }
  const std::vector<Environment*>& environments() const { return scene_.environments(); }

  // ---- calls by name (Calls; empty targets are a quiet no-op, unknown names a diagnostic)
  /// Calls `op` on `target` at once. Returns whether it ran.
  bool call(ComponentRef target, std::string_view op) { return calls_.call(resolve(target), op); }
  /// Schedules `op` on `target` after `delay` seconds of game time.
  void invoke(ComponentRef target, std::string_view op, float delay);
  void invokeRepeating(ComponentRef target, std::string_view op, float firstDelay, float interval);
  /// Cancels every pending call of `op` on `target`.
  void cancelInvoke(ComponentRef target, std::string_view op) {
    calls_.cancel(resolve(target), op);
  }
  /// Starts the routine `op` of `target`; its first step runs inside this call.
  bool startRoutine(ComponentRef target, std::string_view op) {
    return calls_.startRoutine(resolve(target), op);
  }
  /// Starts a routine owned by `owner`; it ends when the owner goes.
  void startRoutine(Component& owner, Routine r) { calls_.startRoutine(owner, std::move(r)); }
  std::size_t runningRoutines() const { return calls_.runningRoutines(); }
  std::size_t pendingCalls() const { return calls_.pendingCalls(); }

  // ---- the frame (GameClock) -----------------------------------------------------------
  void frame(float dt);
  void requestQuit();
  bool quitRequested() const { return quit_; }

  /// Holds the game still for `reason` until resume(reason) (frame order above). Sound stands
  /// still with it. Each reason is held once; the game goes on when none is left.
  void pause(PauseReason reason) { hold(reason, true); }
  void resume(PauseReason reason) { hold(reason, false); }
  bool paused() const { return clock_.paused(); }
  bool pausedFor(PauseReason reason) const { return clock_.pausedFor(reason); }
  /// Real time that paused frames covered (their dt, uncapped).
  double pausedSeconds() const { return clock_.pausedSeconds(); }
  /// Real time of every frame, paused or not (its dt, uncapped): the clock of looks that go
  /// on while the game stands still, such as a button's press feedback. The game never reads it.
  double frameClock() const { return clock_.frameClock(); }

  /// Delivers a trigger report as the physics would after a step, then runs removals.
  void reportTrigger(TriggerPhase phase, Collider& trigger, Collider& other);
  /// A press at a screen position: the topmost shown button under it is called.
  bool pressAt(Vec2 screenPos) { return ui_.pressAt(screenPos); }
  /// The back key while paused: the topmost shown button marked backKey is called.
  bool pressBack() { return ui_.pressBack(); }

  // ---- services ------------------------------------------------------------------------
  const Time& time() const { return clock_.time(); }
  Time& timeSettings() { return clock_.time(); }
  Input& input() { return ui_.input(); }
  const Input& input() const { return ui_.input(); }
  Physics& physics() { return physics_->physics(); }
  SettingsStore& settings() { return *settings_; }
  Random& random() { return random_; }
  Device& device() { return *device_; }
  AudioOut& audio() { return *audio_; }
  ParticleOut& particles() { return *particles_; }
  /// The engine's own particles: Services::particles unless a test gives another output.
  ParticleSystem& particleSystem() { return effects_.particles(); }
  const ParticleSystem& particleSystem() const { return effects_.particles(); }
  const SwallowEffects& swallows() const { return effects_.swallows(); }
  const HitEffects& hits() const { return effects_.hits(); }
  AdsSdk& ads() { return *ads_; }
  void addFrameHook(FrameHook* hook) { hooks_.push_back(hook); }
  void removeFrameHook(FrameHook* hook);

  /// A game log line: stdout (or the log backend) exactly as written.
  void log(std::string_view line);
  /// An engine diagnostic: stderr.
  static void diagnostic(std::string_view text);
  /// Opens a web address through the device; reported as an event.
  void openUrl(std::string_view address);
  void vibrate();

  void emit(const Event& e) {
    if (events_) events_->onEvent(time().time, time().frameCount, e);
  }
  bool tracing() const { return events_ != nullptr; }

 private:
  // Objects and components tell the registry of their changes through here.
  friend class Component;
  friend class GameObject;
  SceneRegistry& registry() { return scene_; }

  void applySceneLoad();
  void unloadScene();
  void pausedFrame(float dt);
  void hold(PauseReason reason, bool on);
  void fixedStep();
  void processRemovals();

  // services
  Services services_;
  std::unique_ptr<LogOut> ownLog_;
  std::unique_ptr<Device> ownDevice_;
  std::unique_ptr<AudioOut> ownAudio_;
  std::unique_ptr<PhysicsBackend> ownPhysicsBackend_;
  std::unique_ptr<SettingsStore> ownSettings_;
  std::unique_ptr<AdsSdk> ownAds_;
  LogOut* log_;
  Device* device_;
  AudioOut* audio_;
  ParticleOut* particles_;
  SettingsStore* settings_;
  Renderer* renderer_;
  EventSink* events_;
  AdsSdk* ads_;
  std::vector<FrameHook*> hooks_;

  // the parts
  Effects effects_;
  SceneRegistry scene_{*this};
  GameClock clock_;
  Calls calls_{*this};
  UiRouter ui_{*this};
  std::unique_ptr<PhysicsGlue> physics_;
  Random random_;
  bool quit_ = false;
};

}  // namespace corral
