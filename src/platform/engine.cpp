#include "platform/engine.h"

#include <algorithm>

#include "platform/ads_sdk.h"
#include "platform/calls.h"
#include "platform/effects.h"
#include "platform/game_clock.h"
#include "platform/game_output.h"
#include "platform/physics_glue.h"
#include "platform/scene_registry.h"
#include "platform/settings_store.h"
#include "platform/ui_router.h"

namespace corral {
namespace {

void onSettingChanged(void* ctx, std::string_view key, int value) {
  GameOutput& out = static_cast<Engine*>(ctx)->out();
  if (out.tracing()) out.emit({EventKind::Setting, key, {}, {}, value});
}

void onSettingWriteFailed(void* ctx, std::string_view key, std::string_view why) {
  GameOutput& out = static_cast<Engine*>(ctx)->out();
  if (out.tracing()) out.emit({EventKind::SettingWriteFailed, key, why});
}

// The inert stand-in for a service nobody handed over, or nothing.
template <class Own, class T>
std::unique_ptr<T> standIn(T* given) {
  std::unique_ptr<T> own;
  if (!given) own = std::make_unique<Own>();
  return own;
}

}  // namespace

// The effects draw from a generator of their own: they never shift the game's random numbers.
Engine::Engine(Services s, std::uint64_t seed)
    : ownLog_(standIn<NullLog>(s.log)),
      ownDevice_(standIn<NullDevice>(s.device)),
      ownAudio_(standIn<NullAudio>(s.audio)),
      ownPhysicsBackend_(standIn<NullPhysics>(s.physics)),
      ownSettings_(standIn<SettingsStore>(s.settings)),
      ownAds_(standIn<NullAdsSdk>(s.ads)),
      settings_(s.settings ? s.settings : ownSettings_.get()),
      renderer_(s.renderer),
      ads_(s.ads ? s.ads : ownAds_.get()),
      clock_(std::make_unique<GameClock>()),
      out_(std::make_unique<GameOutput>(s.log ? *s.log : *ownLog_,
                                        s.device ? *s.device : *ownDevice_,
                                        s.audio ? *s.audio : *ownAudio_, s.events, clock_->time())),
      effects_(std::make_unique<Effects>(*this, seed ^ 0x9E3779B97F4A7C15ULL, s.particles)),
      scene_(std::make_unique<SceneRegistry>(*this)),
      calls_(std::make_unique<Calls>(*this)),
      ui_(std::make_unique<UiRouter>(*this)),
      glue_(std::make_unique<PhysicsGlue>(*this, s.physics ? *s.physics : *ownPhysicsBackend_)),
      physics_(&glue_->physics()),
      random_(seed) {
  settings_->setObserver(&onSettingChanged, this);
  settings_->setFailureObserver(&onSettingWriteFailed, this);
}

Engine::~Engine() {
  clock_->dropReasons();  // the services may be gone by now: a last resume must not reach them
  unloadScene();
  settings_->setObserver(nullptr, nullptr);
  settings_->setFailureObserver(nullptr, nullptr);
}

// ---- scenes --------------------------------------------------------------------------

bool Engine::loadSceneNow(int index) {
  if (!scene_->load(index)) return false;
  applySceneLoad();
  return true;
}

void Engine::applySceneLoad() {
  const int index = scene_->takeRequest();
  if (index < 0) return;
  unloadScene();
  const SceneDef& def = scene_->activate(index);
  if (out_->tracing()) out_->emit({EventKind::SceneLoad, def.name, {}, {}, index});
  scene_->spawn(def.build);
}

void Engine::unloadScene() {
  scene_->unload([this] {
    calls_->clear();
    glue_->clear();
  });
  effects_->clear();
}

// ---- removals ------------------------------------------------------------------------

void Engine::processRemovals() {
  // Routines and pending calls of the removed end before the objects are freed: a routine's
  // locals may refer to its owner as they are destroyed.
  scene_->processRemovals([this] { calls_->dropGone(); });
}

// ---- the frame -----------------------------------------------------------------------

void Engine::frame(float dt) {
  clock_->advanceFrameClock(dt);  // 0, before any press of this frame is stamped
  if (clock_->paused()) {
    pausedFrame(dt);
    return;
  }
  applySceneLoad();     // 1
  clock_->advance(dt);  // 2

  ui_->input().beginFrame();  // 3
  ui_->dispatchTaps();
  for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->dispatch(*this);

  scene_->startPending();  // 4

  for (int s = clock_->takeFixedSteps(); s > 0; --s) fixedStep();  // 5

  scene_->updateAll();                          // 6
  calls_->stepRoutines();                       // 7
  calls_->runDue(clock_->time().time);          // 8
  processRemovals();                            // 9
  effects_->advance(clock_->time().deltaTime);  // 10
  if (renderer_) renderer_->render(*this);      // 11
  clock_->frameDone();
}

void Engine::pausedFrame(float dt) {
  clock_->addPaused(dt);
  Input& in = ui_->input();
  in.beginPausedFrame();
  ui_->dispatchTaps();
  if (in.isAndroid() && in.getKeyDown(Key::Escape)) ui_->pressBack();
  // What draws by frame time stands still too; afterwards the clock reads as it did before
  // the pause, so nothing that looks at the last frame's time can tell a pause happened.
  Time& t = clock_->time();
  const float last = t.deltaTime;
  t.deltaTime = 0;
  if (renderer_) renderer_->render(*this);
  t.deltaTime = last;
}

void Engine::hold(PauseReason reason, bool on) {
  const bool was = clock_->paused();
  if (!clock_->hold(reason, on)) return;
  if (out_->tracing())
    out_->emit({EventKind::Pause, pauseReasonName(reason), {}, {}, 0, clock_->pausedFor(reason)});
  if (was != clock_->paused()) out_->audio().setPaused(clock_->paused());
}

void Engine::fixedStep() {
  ui_->input().beginFixedStep();
  scene_->fixedUpdateAll();
  ui_->input().endFixedStep();
  glue_->step(clock_->time().fixedDeltaTime);
  processRemovals();
}

void Engine::reportTrigger(TriggerPhase phase, Collider& trigger, Collider& other) {
  glue_->report(phase, trigger, other);
  processRemovals();
}

// ---- wiring ------------------------------------------------------------------------

void Engine::removeFrameHook(FrameHook* hook) { std::erase(hooks_, hook); }

void Engine::requestQuit() {
  if (!quit_ && out_->tracing()) out_->emit({EventKind::Quit});
  quit_ = true;
}

}  // namespace corral
