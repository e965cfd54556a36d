#include "platform/engine.h"

#include <algorithm>
#include <cstdio>

#include "platform/ads_sdk.h"
#include "platform/settings_keys.h"

namespace corral {
namespace {

void onSettingChanged(void* ctx, std::string_view key, int value) {
  auto* e = static_cast<Engine*>(ctx);
  if (e->tracing()) e->emit({EventKind::Setting, key, {}, {}, value});
}

void onSettingWriteFailed(void* ctx, std::string_view key, std::string_view why) {
  auto* e = static_cast<Engine*>(ctx);
  if (e->tracing()) e->emit({EventKind::SettingWriteFailed, key, why});
}

}  // namespace

// The effects draw from a generator of their own: they never shift the game's random numbers.
Engine::Engine(Services s, std::uint64_t seed)
    : services_(s), effects_(seed ^ 0x9E3779B97F4A7C15ULL), random_(seed) {
  if (!s.log) ownLog_ = std::make_unique<NullLog>();
  if (!s.device) ownDevice_ = std::make_unique<NullDevice>();
  if (!s.audio) ownAudio_ = std::make_unique<NullAudio>();
  if (!s.physics) ownPhysicsBackend_ = std::make_unique<NullPhysics>();
  if (!s.settings) ownSettings_ = std::make_unique<SettingsStore>();
  if (!s.ads) ownAds_ = std::make_unique<NullAdsSdk>();
  log_ = s.log ? s.log : ownLog_.get();
  device_ = s.device ? s.device : ownDevice_.get();
  audio_ = s.audio ? s.audio : ownAudio_.get();
  particles_ = s.particles ? s.particles : &effects_.particles();
  settings_ = s.settings ? s.settings : ownSettings_.get();
  renderer_ = s.renderer;
  events_ = s.events;
  ads_ = s.ads ? s.ads : ownAds_.get();
  physics_ = std::make_unique<PhysicsGlue>(*this, s.physics ? *s.physics : *ownPhysicsBackend_);
  settings_->setObserver(&onSettingChanged, this);
  settings_->setFailureObserver(&onSettingWriteFailed, this);
}

Engine::~Engine() {
  clock_.dropReasons();  // the services may be gone by now: a last resume must not reach them
  unloadScene();
  settings_->setObserver(nullptr, nullptr);
  settings_->setFailureObserver(nullptr, nullptr);
}

// ---- scenes --------------------------------------------------------------------------

bool Engine::loadScene(int index) {
  if (!hasScene(index)) {
    diagnostic("no scene with index " + std::to_string(index));
    return false;
  }
  scene_.requestScene(index);
  return true;
}

bool Engine::loadScene(std::string_view name) {
  const int index = scene_.sceneIndex(name);
  if (index >= 0) return loadScene(index);
  diagnostic("no scene named '" + std::string(name) + "'");
  return false;
}

bool Engine::loadSceneNow(int index) {
  if (!loadScene(index)) return false;
  applySceneLoad();
  return true;
}

void Engine::applySceneLoad() {
  const int index = scene_.takeRequest();
  if (index < 0) return;
  unloadScene();
  const SceneDef& def = scene_.activate(index);
  if (tracing()) emit({EventKind::SceneLoad, def.name, {}, {}, index});
  spawn(def.build);
}

void Engine::unloadScene() {
  scene_.unload([this] {
    calls_.clear();
    physics_->clear();
  });
  effects_.clear();
}

// ---- objects -------------------------------------------------------------------------

void Engine::swallow(GameObject& body, const GameObject& into) {
  if (body.removed()) return;
  effects_.swallow(body, into);
  destroy(body);
}

void Engine::shatter(GameObject& body) {
  if (body.removed()) return;
  effects_.shatter(body);
  playEffectSound("hit");
  destroy(body);
}

void Engine::playEffectSound(std::string_view clip) {
  if (settings().getInt(keys::kSound, 1) == 1) audio().play(clip, 1.0f);
}

void Engine::processRemovals() {
  // Routines and pending calls of the removed end before the objects are freed: a routine's
  // locals may refer to its owner as they are destroyed.
  scene_.processRemovals([this] { calls_.dropGone(); });
}

// ---- calls by name -------------------------------------------------------------------

void Engine::invoke(ComponentRef target, std::string_view op, float delay) {
  calls_.invoke(resolve(target), op, time().time + std::max(0.0f, delay));
}

void Engine::invokeRepeating(ComponentRef target, std::string_view op, float firstDelay,
                             float interval) {
  calls_.invoke(resolve(target), op, time().time + std::max(0.0f, firstDelay),
                std::max(0.0f, interval));
}

// ---- the frame -----------------------------------------------------------------------

void Engine::frame(float dt) {
  clock_.advanceFrameClock(dt);  // 0, before any press of this frame is stamped
  if (paused()) {
    pausedFrame(dt);
    return;
  }
  applySceneLoad();    // 1
  clock_.advance(dt);  // 2

  input().beginFrame();  // 3
  ui_.dispatchTaps();
  for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->dispatch(*this);

  scene_.startPending();  // 4

  for (int s = clock_.takeFixedSteps(); s > 0; --s) fixedStep();  // 5

  scene_.updateAll();                         // 6
  calls_.stepRoutines();                      // 7
  calls_.runDue(time().time);                 // 8
  processRemovals();                          // 9
  effects_.advance(*this, time().deltaTime);  // 10
  if (renderer_) renderer_->render(*this);    // 11
  clock_.frameDone();
}

void Engine::pausedFrame(float dt) {
  clock_.addPaused(dt);
  input().beginPausedFrame();
  ui_.dispatchTaps();
  if (input().isAndroid() && input().getKeyDown(Key::Escape)) pressBack();
  // What draws by frame time stands still too; afterwards the clock reads as it did before
  // the pause, so nothing that looks at the last frame's time can tell a pause happened.
  Time& t = clock_.time();
  const float last = t.deltaTime;
  t.deltaTime = 0;
  if (renderer_) renderer_->render(*this);
  t.deltaTime = last;
}

void Engine::hold(PauseReason reason, bool on) {
  const bool was = paused();
  if (!clock_.hold(reason, on)) return;
  if (tracing()) emit({EventKind::Pause, pauseReasonName(reason), {}, {}, 0, pausedFor(reason)});
  if (was != paused()) audio_->setPaused(paused());
}

void Engine::fixedStep() {
  input().beginFixedStep();
  scene_.fixedUpdateAll();
  input().endFixedStep();
  physics_->step(time().fixedDeltaTime);
  processRemovals();
}

void Engine::reportTrigger(TriggerPhase phase, Collider& trigger, Collider& other) {
  physics_->report(phase, trigger, other);
  processRemovals();
}

// ---- services ------------------------------------------------------------------------

void Engine::removeFrameHook(FrameHook* hook) { std::erase(hooks_, hook); }

void Engine::log(std::string_view line) {
  log_->line(line);
  if (tracing()) emit({EventKind::Log, line});
}

void Engine::diagnostic(std::string_view text) {
  std::fprintf(stderr, "corral: %.*s\n", static_cast<int>(text.size()), text.data());
}

void Engine::openUrl(std::string_view address) {
  device_->openUrl(address);
  if (tracing()) emit({EventKind::Url, address});
}

void Engine::vibrate() {
  device_->vibrate();
  if (tracing()) emit({EventKind::Vibrate});
}

void Engine::requestQuit() {
  if (!quit_ && tracing()) emit({EventKind::Quit});
  quit_ = true;
}

}  // namespace corral
