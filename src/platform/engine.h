#pragma once
// The engine: a small facade over its parts, each with one job and a file pair of its own
// (scenes(): the scene registry; clock(): the clocks and pause reasons; calls(): calls by name
// and routines; ui(): input and button presses; physics(); effects(); out(): log, device,
// sound and the trace), and the services it runs on. It runs the frame below and wires the
// parts together; game code asks the part it means.
//
// Frame order (Engine::frame, one frame of dt seconds):
//   0. advance the frame clock (GameClock::frameClock) by dt, paused or not: the real time of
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
#include <memory>
#include <vector>

#include "platform/pause.h"
#include "platform/random.h"
#include "platform/services.h"

// Each part's header says what it offers; a caller includes the parts it asks for.
namespace corral {

class AdsSdk;
class Calls;
class Collider;
class Effects;
class EventSink;
class GameClock;
class GameOutput;
class Physics;
class PhysicsBackend;
class PhysicsGlue;
class SceneRegistry;
class SettingsStore;
class UiRouter;
enum class TriggerPhase : std::uint8_t;

/// What the engine runs on: a front end (src/app/) picks a backend for each and hands it
/// over. What a backend provides:
///   log       lines to stdout (headless/recording.h), which the page shows in its console
///   device    sdl/SdlDevice, web/WebDevice          audio     sdl/SdlAudio, web/WebAudio
///   physics   bullet/BulletPhysics                  renderer  gl/GlRenderer
///   settings  a SettingsStore on native/SettingsWriter over a file, or on web/LocalStorage
///   ads       simads/SimAdNetwork
/// Input is no service: each front end feeds ui().input() from its backend's events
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

  // ---- the frame -----------------------------------------------------------------------
  void frame(float dt);
  /// Loads scene `index` at once, as frame step 1 would (start-up and tests); false for a
  /// scene that does not exist. SceneRegistry::load requests one for the next frame.
  bool loadSceneNow(int index);
  /// Delivers a trigger report as the physics would after a step, then runs removals.
  void reportTrigger(TriggerPhase phase, Collider& trigger, Collider& other);
  /// Holds the game still for `reason` until resume(reason) (frame order above). Sound stands
  /// still with it. Each reason is held once; the game goes on when none is left.
  void pause(PauseReason reason) { hold(reason, true); }
  void resume(PauseReason reason) { hold(reason, false); }
  void requestQuit();
  bool quitRequested() const { return quit_; }
  /// Frame step 3 lets each hook deliver what it queued (the advertising SDK's events).
  void addFrameHook(FrameHook* hook) { hooks_.push_back(hook); }
  void removeFrameHook(FrameHook* hook);

  // ---- the parts -----------------------------------------------------------------------
  SceneRegistry& scenes() { return *scene_; }
  GameClock& clock() { return *clock_; }
  Calls& calls() { return *calls_; }
  UiRouter& ui() { return *ui_; }
  Physics& physics() { return *physics_; }
  Effects& effects() { return *effects_; }
  GameOutput& out() { return *out_; }

  // ---- the services --------------------------------------------------------------------
  SettingsStore& settings() { return *settings_; }
  /// The game's random numbers (the effects draw from a generator of their own).
  Random& random() { return random_; }
  AdsSdk& ads() { return *ads_; }

 private:
  void applySceneLoad();
  void unloadScene();
  void pausedFrame(float dt);
  void hold(PauseReason reason, bool on);
  void fixedStep();
  void processRemovals();

  // services
  std::unique_ptr<LogOut> ownLog_;
  std::unique_ptr<Device> ownDevice_;
  std::unique_ptr<AudioOut> ownAudio_;
  std::unique_ptr<PhysicsBackend> ownPhysicsBackend_;
  std::unique_ptr<SettingsStore> ownSettings_;
  std::unique_ptr<AdsSdk> ownAds_;
  SettingsStore* settings_;
  Renderer* renderer_;
  AdsSdk* ads_;
  std::vector<FrameHook*> hooks_;

  // the parts, made in this order and gone in the reverse
  std::unique_ptr<GameClock> clock_;
  std::unique_ptr<GameOutput> out_;
  std::unique_ptr<Effects> effects_;
  std::unique_ptr<SceneRegistry> scene_;
  std::unique_ptr<Calls> calls_;
  std::unique_ptr<UiRouter> ui_;
  std::unique_ptr<PhysicsGlue> glue_;
  Physics* physics_;  // the glue's, for the game
  Random random_;
  bool quit_ = false;
};

}  // namespace corral
