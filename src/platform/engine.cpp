#include "platform/engine.h"

#include <algorithm>
#include <cstdio>

#include "platform/ads_sdk.h"
#include "platform/environment.h"
#include "platform/mesh_renderer.h"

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
    : services_(s), particleSystem_(seed ^ 0x9E3779B97F4A7C15ULL), random_(seed) {
  if (!s.log) ownLog_ = std::make_unique<NullLog>();
  if (!s.device) ownDevice_ = std::make_unique<NullDevice>();
  if (!s.audio) ownAudio_ = std::make_unique<NullAudio>();
  if (!s.physics) ownPhysicsBackend_ = std::make_unique<NullPhysics>();
  if (!s.settings) ownSettings_ = std::make_unique<SettingsStore>();
  if (!s.ads) ownAds_ = std::make_unique<NullAdsSdk>();
  log_ = s.log ? s.log : ownLog_.get();
  device_ = s.device ? s.device : ownDevice_.get();
  audio_ = s.audio ? s.audio : ownAudio_.get();
  particles_ = s.particles ? s.particles : &particleSystem_;
  settings_ = s.settings ? s.settings : ownSettings_.get();
  renderer_ = s.renderer;
  events_ = s.events;
  ads_ = s.ads ? s.ads : ownAds_.get();
  physics_ = std::make_unique<Physics>(*this, s.physics ? *s.physics : *ownPhysicsBackend_);
  settings_->setObserver(&onSettingChanged, this);
  settings_->setFailureObserver(&onSettingWriteFailed, this);
  resetStepLists();
}

void Engine::resetStepLists() {
  // A fixed step that swallows a heap of bodies should not grow these mid-play; a big level's
  // growth beyond that is given back with the level.
  constexpr std::size_t kReserved = 512;
  auto reset = [](auto& v) {
    if (v.capacity() > kReserved) std::remove_reference_t<decltype(v)>().swap(v);
    v.clear();
    v.reserve(kReserved);
  };
  reset(reports_);
  reset(removals_);
  reset(removalBatch_);
}

Engine::~Engine() {
  pauseReasons_ = 0;  // the services may be gone by now: a last resume must not reach them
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
  requestedScene_ = index;
  return true;
}

bool Engine::loadScene(std::string_view name) {
  for (int i = 0; i < sceneCount(); ++i)
    if (scenes_[static_cast<std::size_t>(i)].name == name) return loadScene(i);
  diagnostic("no scene named '" + std::string(name) + "'");
  return false;
}

bool Engine::loadSceneNow(int index) {
  if (!loadScene(index)) return false;
  applySceneLoad();
  return true;
}

std::string_view Engine::activeSceneName() const {
  return hasScene(activeScene_)
             ? std::string_view(scenes_[static_cast<std::size_t>(activeScene_)].name)
             : std::string_view();
}

void Engine::applySceneLoad() {
  if (requestedScene_ < 0) return;
  int index = requestedScene_;
  requestedScene_ = -1;
  unloadScene();
  activeScene_ = index;
  const SceneDef& def = scenes_[static_cast<std::size_t>(index)];
  if (tracing()) emit({EventKind::SceneLoad, def.name, {}, {}, index});
  spawn(def.build);
}

void Engine::unloadScene() {
  // Disable everything, then destroy everything, both in creation order.
  for (GameObject* o : order_) {
    o->removed_ = true;
    for (auto& c : o->components_) c->removed_ = true;
  }
  for (GameObject* o : order_)
    for (auto& c : o->components_)
      if (c->enableSent_) sendDisable(*c);
  for (GameObject* o : order_)
    for (auto& c : o->components_)
      if (c->awoken_) c->onDestroy();
  for (RunningRoutine& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  scheduler_.clear();
  physics_->clear();
  for (GameObject* o : order_) {
    for (auto& c : o->components_) components_.erase(c->handle_);
    objects_.erase(o->handle_);
  }
  // The lists go with their memory: they grew to the scene just left, and a small scene
  // after a big one would hold the big one's size for good.
  bodies_.clear();  // before the bodies are freed: it lets go of them
  std::vector<GameObject*>().swap(order_);
  std::vector<std::unique_ptr<GameObject>>().swap(owned_);
  std::vector<Component*>().swap(fixedSteppers_);
  std::vector<Component*>().swap(updaters_);
  std::vector<Component*>().swap(pendingAwake_);
  std::vector<Component*>().swap(pendingStart_);
  std::vector<Component*>().swap(startBatch_);
  std::vector<Image*>().swap(images_);
  std::vector<Camera*>().swap(cameras_);
  std::vector<Environment*>().swap(environments_);
  resetStepLists();
  // Effects belong to the scene they were seen in.
  particleSystem_.clear();
  swallows_.clear();
  objects_.releaseIfEmpty();
  components_.releaseIfEmpty();
}

void Engine::spawn(const std::function<void(Engine&)>& fn) {
  building_ = true;
  if (fn) fn(*this);
  building_ = false;
  awakePending();
}

void Engine::awakePending() {
  // Awake may create further components; they join the end of the list.
  for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
    Component* c = pendingAwake_[i];
    if (c->removed_) continue;
    c->awoken_ = true;
    c->awake();
    if (c->isActiveAndEnabled() && !c->enableSent_) sendEnable(*c);
    pendingStart_.push_back(c);
  }
  pendingAwake_.clear();
}

void Engine::startPending() {
  awakePending();
  // Start may create components: they wait for the next frame. Components not active and
  // enabled stay pending and start when first enabled. Both lists keep their capacity, so a
  // scene with closed windows does not allocate here every frame.
  startBatch_.swap(pendingStart_);
  for (Component* c : startBatch_) {
    if (c->removed_) continue;
    if (!c->isActiveAndEnabled()) {
      pendingStart_.push_back(c);
      continue;
    }
    c->started_ = true;
    c->start();
    if (c->classInfo().fixedUpdates()) fixedSteppers_.push_back(c);
    if (c->classInfo().updates()) updaters_.push_back(c);
  }
  startBatch_.clear();
}

// ---- objects -------------------------------------------------------------------------

GameObject& Engine::createObject(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> o(new GameObject(*this, std::move(name)));
  GameObject& ref = *o;
  ref.handle_ = objects_.insert(&ref);
  ref.serial_ = ++objectsMade_;
  if (owned_.size() <= ref.handle_.index) owned_.resize(ref.handle_.index + 1);
  owned_[ref.handle_.index] = std::move(o);
  order_.push_back(&ref);
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(&ref);
  }
  return ref;
}

void Engine::registerComponent(Component& c) {
  c.handle_ = components_.insert(&c);
  pendingAwake_.push_back(&c);
  const ClassInfo& k = c.classInfo();
  if (&k == &MeshRenderer::staticInfo()) {
    ++c.object_->meshes_;
    bodies_.add(static_cast<MeshRenderer&>(c));
  } else if (&k == &Image::staticInfo()) {
    images_.push_back(static_cast<Image*>(&c));
  } else if (&k == &Camera::staticInfo()) {
    cameras_.push_back(static_cast<Camera*>(&c));
  } else if (&k == &Environment::staticInfo()) {
    environments_.push_back(static_cast<Environment*>(&c));
  }
}

void Engine::objectMoved(GameObject& o) {
  for (auto& c : o.components_)
    if (&c->classInfo() == &MeshRenderer::staticInfo())
      bodies_.moved(static_cast<MeshRenderer&>(*c));
}

void Engine::destroy(GameObject& o) {
  if (o.removed_) return;
  o.removed_ = true;
  for (auto& c : o.components_) c->removed_ = true;
  removals_.push_back(&o);
  for (GameObject* child : o.children_) destroy(*child);
}

void Engine::swallow(GameObject& body, const GameObject& into) {
  if (body.removed_) return;
  swallows_.add(body, into);
  destroy(body);
}

void Engine::advanceEffects(float dt) {
  particleSystem_.update(dt);
  for (Swallow& s : swallows_.items())
    if (const GameObject* o = resolve(s.into); o && !o->removed_) s.mouth = o->position();
  swallows_.update(dt);
}

GameObject* Engine::find(std::string_view name) const {
  for (GameObject* o : order_)
    if (!o->removed_ && o->name_ == name && o->activeInHierarchy()) return o;
  return nullptr;
}

Component* Engine::resolve(Handle h) const { return components_.get(h); }

void Engine::componentEnabledChanged(Component& c) {
  if (!c.awoken_) return;
  bool on = c.isActiveAndEnabled();
  if (on && !c.enableSent_) sendEnable(c);
  if (!on && c.enableSent_) sendDisable(c);
}

void Engine::objectActiveChanged(GameObject& o) {
  for (auto& c : o.components_) componentEnabledChanged(*c);
  for (GameObject* child : o.children_) objectActiveChanged(*child);
}

void Engine::sendEnable(Component& c) {
  c.enableSent_ = true;
  c.onEnable();
}

void Engine::sendDisable(Component& c) {
  c.enableSent_ = false;
  c.onDisable();
}

bool Engine::canStep(const Component& c) const { return c.started_ && c.isActiveAndEnabled(); }

// ---- calls by name -------------------------------------------------------------------

const Operation* Engine::lookup(Component& c, std::string_view op, std::uint32_t* index) {
  const ClassInfo& info = c.classInfo();
  std::uint32_t i = info.find(op);
  if (i == ClassInfo::kNone) {
    diagnostic("class " + info.name() + " has no operation '" + std::string(op) + "'");
    return nullptr;
  }
  if (index) *index = i;
  return &info.op(i);
}

bool Engine::call(ComponentRef target, std::string_view op) {
  Component* c = resolve(target);
  if (!c || c->removed_) return false;
  const Operation* o = lookup(*c, op);
  if (!o) return false;
  if (!o->call) {
    diagnostic("operation '" + std::string(op) + "' of " + c->className() + " is a routine");
    return false;
  }
  o->call(*c);
  return true;
}

void Engine::invoke(ComponentRef target, std::string_view op, float delay) {
  Component* c = resolve(target);
  if (!c || c->removed_) return;
  std::uint32_t i;
  const Operation* o = lookup(*c, op, &i);
  if (!o) return;
  scheduler_.schedule(c->handle_, i, time_.time + std::max(0.0f, delay));
}

void Engine::invokeRepeating(ComponentRef target, std::string_view op, float firstDelay,
                             float interval) {
  Component* c = resolve(target);
  if (!c || c->removed_) return;
  std::uint32_t i;
  if (!lookup(*c, op, &i)) return;
  scheduler_.schedule(c->handle_, i, time_.time + std::max(0.0f, firstDelay),
                      std::max(0.0f, interval));
}

void Engine::cancelInvoke(ComponentRef target, std::string_view op) {
  Component* c = resolve(target);
  if (!c) return;
  std::uint32_t i = c->classInfo().find(op);
  if (i != ClassInfo::kNone) scheduler_.cancel(c->handle_, i);
}

bool Engine::startRoutine(ComponentRef target, std::string_view op) {
  Component* c = resolve(target);
  if (!c || c->removed_) return false;
  const Operation* o = lookup(*c, op);
  if (!o) return false;
  if (!o->routine) {
    diagnostic("operation '" + std::string(op) + "' of " + c->className() + " is not a routine");
    return false;
  }
  if (tracing()) emit({EventKind::Routine, c->gameObject().name(), c->className(), op});
  startRoutine(*c, o->routine(*c));
  return true;
}

void Engine::startRoutine(Component& owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return;
  h.resume();  // the first step runs inside the start call
  if (h.done()) {
    h.destroy();
    return;
  }
  routines_.push_back({owner.handle_, h});
}

// ---- the frame -----------------------------------------------------------------------

void Engine::frame(float dt) {
  if (dt > 0) frameClock_ += dt;  // before any press of this frame is stamped
  if (paused()) {
    pausedFrame(dt);
    return;
  }
  applySceneLoad();  // 1

  double capped = std::clamp(static_cast<double>(dt), 0.0, static_cast<double>(time_.maxDeltaTime));
  time_.deltaTime = static_cast<float>(capped);  // 2
  time_.time += capped;

  input_.beginFrame();  // 3
  dispatchTaps();
  for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i]->dispatch(*this);

  startPending();  // 4

  FixedStepPlan plan = planFixedSteps(time_.accumulator, capped, time_.fixedDeltaTime,
                                      time_.maxDeltaTime);  // 5
  time_.accumulator = plan.residual;
  for (int s = 0; s < plan.steps; ++s) fixedStep();

  for (std::size_t i = 0; i < updaters_.size(); ++i)  // 6
    if (canStep(*updaters_[i])) updaters_[i]->update();

  stepRoutines();                           // 7
  runDueCalls();                            // 8
  processRemovals();                        // 9
  advanceEffects(time_.deltaTime);          // 10
  if (renderer_) renderer_->render(*this);  // 11
  ++time_.frameCount;
}

void Engine::pausedFrame(float dt) {
  if (dt > 0) pausedSeconds_ += dt;
  input_.beginPausedFrame();
  dispatchTaps();
  if (input_.isAndroid() && input_.getKeyDown(Key::Escape)) pressBack();
  // What draws by frame time stands still too; afterwards the clock reads as it did before
  // the pause, so nothing that looks at the last frame's time can tell a pause happened.
  const float last = time_.deltaTime;
  time_.deltaTime = 0;
  if (renderer_) renderer_->render(*this);
  time_.deltaTime = last;
}

void Engine::pause(PauseReason reason) {
  setPauseReasons(static_cast<std::uint8_t>(pauseReasons_ | bit(reason)), reason);
}

void Engine::resume(PauseReason reason) {
  setPauseReasons(static_cast<std::uint8_t>(pauseReasons_ & ~bit(reason)), reason);
}

void Engine::setPauseReasons(std::uint8_t reasons, PauseReason changed) {
  if (reasons == pauseReasons_) return;
  const bool was = paused();
  pauseReasons_ = reasons;
  if (tracing()) emit({EventKind::Pause, pauseReasonName(changed), {}, {}, 0, pausedFor(changed)});
  if (was != paused()) audio_->setPaused(paused());
}

void Engine::fixedStep() {
  input_.beginFixedStep();
  for (std::size_t i = 0; i < fixedSteppers_.size(); ++i)
    if (canStep(*fixedSteppers_[i])) fixedSteppers_[i]->fixedUpdate();
  input_.endFixedStep();
  physics_->preStep();
  physics_->step(time_.fixedDeltaTime);
  reports_.clear();
  physics_->postStep(reports_);
  dispatchTriggers();
  processRemovals();
}

void Engine::reportTrigger(TriggerPhase phase, Collider& trigger, Collider& other) {
  reports_.clear();
  reports_.push_back({phase, trigger.handle(), other.handle()});
  dispatchTriggers();
  processRemovals();
}

void Engine::dispatchTriggers() {
  for (std::size_t r = 0; r < reports_.size(); ++r) {
    const TriggerReport rep = reports_[r];
    Component* trig = resolve(rep.trigger);
    Component* other = resolve(rep.other);
    if (!trig || !other || trig->removed_ || other->removed_) continue;
    GameObject& obj = trig->gameObject();
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
      Component& c = *obj.components_[i];
      if (other->removed_) break;  // an earlier handler removed it: no report names it
      if (!c.classInfo().frameSteps() || !canStep(c)) continue;
      auto& col = static_cast<Collider&>(*other);
      switch (rep.phase) {
        case TriggerPhase::Enter:
          c.onTriggerEnter(col);
          break;
        case TriggerPhase::Stay:
          c.onTriggerStay(col);
          break;
        case TriggerPhase::Exit:
          c.onTriggerExit(col);
          break;
      }
    }
  }
  reports_.clear();
}

void Engine::stepRoutines() {
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Routine::Handle h = routines_[i].h;
    if (!h) continue;
    Component* owner = resolve(routines_[i].owner);
    if (!owner || owner->removed_) {
      h.destroy();
      routines_[i].h = {};
      continue;
    }
    if (!owner->gameObject().activeInHierarchy()) continue;  // paused while inactive
    h.resume();
    if (h.done()) {
      h.destroy();
      routines_[i].h = {};
    }
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.h; });
}

void Engine::runDueCalls() {
  Scheduler::Call c;
  while (scheduler_.popDue(time_.time, c)) {
    Component* target = resolve(c.target);
    if (!target || target->removed_) {
      if (c.interval > 0) scheduler_.cancel(c.target, c.op);
      continue;
    }
    const Operation& op = target->classInfo().op(c.op);
    if (tracing())
      emit({EventKind::Call, target->gameObject().name(), target->className(), op.name});
    if (op.call) {
      op.call(*target);
    } else if (op.routine) {
      startRoutine(*target, op.routine(*target));
    }
  }
}

void Engine::processRemovals() {
  if (removals_.empty()) return;
  // Disable and destroy may remove more objects; they join the end of the list.
  for (std::size_t i = 0; i < removals_.size(); ++i) {
    GameObject* o = removals_[i];
    for (auto& c : o->components_)
      if (c->enableSent_) sendDisable(*c);
    for (auto& c : o->components_)
      if (c->awoken_) c->onDestroy();
  }
  for (GameObject* o : removals_) {
    if (o->parent_ && !o->parent_->removed_) std::erase(o->parent_->children_, o);
    for (auto& c : o->components_) {
      components_.erase(c->handle_);
      if (&c->classInfo() == &MeshRenderer::staticInfo())
        bodies_.remove(static_cast<MeshRenderer&>(*c));
    }
  }
  auto isRemovedComp = [](Component* c) { return c->removed_; };
  std::erase_if(images_, isRemovedComp);
  std::erase_if(cameras_, isRemovedComp);
  std::erase_if(environments_, isRemovedComp);
  std::erase_if(fixedSteppers_, isRemovedComp);
  std::erase_if(updaters_, isRemovedComp);
  std::erase_if(pendingStart_, isRemovedComp);
  std::erase_if(pendingAwake_, isRemovedComp);
  std::erase_if(order_, [](GameObject* o) { return o->removed_; });
  // Routines and pending calls of the removed end now, while their owners still exist: a
  // routine's locals may refer to its owner as they are destroyed.
  dropDeadRoutines();
  scheduler_.dropTargets([this](Handle h) { return components_.get(h) == nullptr; });
  removalBatch_.swap(removals_);  // freeing must not see the list change under it
  for (GameObject* o : removalBatch_) {
    Handle h = o->handle_;
    objects_.erase(h);
    owned_[h.index].reset();
  }
  removalBatch_.clear();
}

void Engine::dropDeadRoutines() {
  if (routines_.empty()) return;
  for (RunningRoutine& r : routines_) {
    if (r.h && !resolve(r.owner)) {
      r.h.destroy();
      r.h = {};
    }
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.h; });
}

// ---- input and UI --------------------------------------------------------------------

namespace {

// The topmost button that can take a press now and that `fits`.
template <class Fits>
Button* topButton(const std::vector<GameObject*>& objects, bool paused, Fits fits) {
  Button* best = nullptr;
  int bestOrder = 0;
  for (GameObject* o : objects) {
    if (o->removed() || !o->activeInHierarchy()) continue;
    auto* b = o->getComponent<Button>();
    if (!b || !b->interactable || !b->enabled()) continue;
    if (paused && !b->whilePaused) continue;
    auto* img = o->getComponent<Image>();
    if (img && !img->shown()) continue;  // a hidden button takes no press
    if (!fits(*o, *b)) continue;
    int order = img ? img->order : 0;
    if (!best || order >= bestOrder) {  // later in creation order wins ties
      best = b;
      bestOrder = order;
    }
  }
  return best;
}

Button* buttonAt(const std::vector<GameObject*>& objects, Vec2 screen, Vec2 pos, bool paused) {
  return topButton(objects, paused, [&](GameObject& o, Button&) {
    auto* rt = o.getComponent<RectTransform>();
    return rt && rt->screenRect(screen).contains(pos);
  });
}

}  // namespace

bool Engine::press(Button* b) {
  if (!b) return false;
  b->lastPress = frameClock_;
  call(b->target, b->op);
  return true;
}

bool Engine::pressAt(Vec2 screenPos) {
  return press(buttonAt(order_, input_.screenSize(), screenPos, paused()));
}

bool Engine::pressBack() {
  if (!paused()) return false;  // in play the back key is the game's own
  return press(topButton(order_, true, [](GameObject&, Button& b) { return b.backKey; }));
}

void Engine::dispatchTaps() {
  for (const Input::Tap& t : input_.taps()) {
    Button* down = buttonAt(order_, input_.screenSize(), t.down, paused());
    if (down && down == buttonAt(order_, input_.screenSize(), t.up, paused())) pressAt(t.up);
  }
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

void Engine::emit(const Event& e) {
  if (events_) events_->onEvent(time_.time, time_.frameCount, e);
}

}  // namespace corral
