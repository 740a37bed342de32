/*
 * Runs a scene of game objects: it advances time, calls component hooks and service phases in a
 * fixed order per frame, and creates, clones, activates and frees objects. Ownership sits in
 * objects_, while roots_ and templateRoots_ only list top-level transforms; templates stay
 * inactive and outside the hook lists until MakeLive moves them into the scene. Hooks can change
 * the tree under the code that calls them, so most passes hold LifeRef handles and resolve each
 * one just before use. While iterationDepth_ is above zero, destroyed objects and components are
 * parked in the graveyards, which keeps raw pointers valid until the outermost pass ends.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <type_traits>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/core/type_registry.h"

namespace platform {

namespace detail {
// The atomic post-increment returns the old value, so ids run 0, 1, 2 and two threads asking at
// once get different numbers.
uint32_t NextServiceId() {
  static std::atomic<uint32_t> next{0};
  return next++;
}
}  // namespace detail

namespace {
// Engines nest: each one remembers the engine it replaced and puts it back when destroyed, so they
// must be destroyed in reverse order of construction.
Engine* g_current = nullptr;
// Bounds the catch-up work after a slow frame. With a step of 0.02 s, 64 steps cover 1.28 s of
// simulated time.
constexpr int kMaxPhysicsStepsPerFrame = 64;
}  // namespace

Engine::Engine(EngineSettings settings) : settings_(settings), previous_(g_current) {
  // The floor keeps the step positive, which the accumulator loop in Tick depends on. A NaN
  // setting also ends up at 0.0001, because std::max returns its first argument when the
  // comparison is false. The pending value is set too, or the first frame would overwrite the
  // step.
  time_.fixedDeltaTime = time_.pendingFixedDeltaTime = std::max(0.0001f, settings.fixedDeltaTime);
  g_current = this;
}

Engine::~Engine() {
  shuttingDown_ = true;
  // Every destruction hook runs before anything is freed, survivors and templates included.
  std::vector<detail::LifeRef> doomed;
  // Copied out of the two root lists first, since the hooks run below may add, remove or reparent
  // roots.
  std::vector<GameObject*> roots;
  for (Transform* t : roots_) roots.push_back(&t->gameObject());
  for (Transform* t : templateRoots_) roots.push_back(&t->gameObject());
  for (GameObject* go : roots) doomed.emplace_back(go->LifeBlockOf());
  RunTeardownHooks(roots);
  FreeTrees(doomed);
  // Services are released after the objects, so they still exist while components are being
  // destroyed.
  graveyard_.clear();
  componentGraveyard_.clear();
  objects_.clear();
  services_.clear();
  // Restored last, so hooks and destructors that run during teardown still reach this engine
  // through Get.
  g_current = previous_;
}

// Requires a constructed engine, as the pointer is dereferenced unchecked. Callers that may run
// without one use TryGet and test for null.
Engine& Engine::Get() {
  return *g_current;
}
Engine* Engine::TryGet() {
  return g_current;
}

// Subscribing twice to the same phase has no effect. Services run in the order they subscribed,
// and one service may join several phases.
void Engine::Subscribe(EngineService* service, FramePhase phase) {
  auto& v = phaseServices_[static_cast<int>(phase)];
  if (std::find(v.begin(), v.end(), service) == v.end()) v.push_back(service);
}

void Engine::SubscribePhysics(EngineService* service) {
  if (std::find(physicsServices_.begin(), physicsServices_.end(), service) == physicsServices_.end())
    physicsServices_.push_back(service);
}

// ---------------------------------------------------------------------------------------------- frame

void Engine::ApplyPendingTime(float deltaSeconds) {
  if (!(deltaSeconds >= 0.0f)) deltaSeconds = 0.0f;  // NaN or negative from a broken clock
  // Pending values are adopted only here, so a time scale or fixed step changed during a frame
  // takes effect from the next one and stays constant within a frame.
  time_.timeScale = time_.pendingTimeScale;
  time_.fixedDeltaTime = time_.pendingFixedDeltaTime;
  time_.unscaledDeltaTime = deltaSeconds;
  time_.unscaledTime += deltaSeconds;
  // The clamp comes before the scale and leaves the unscaled values alone. With a delta of 0.5, a
  // maximum of 0.1 and a scale of 2, deltaTime is 0.2 while unscaledDeltaTime stays 0.5.
  time_.deltaTime = std::min(deltaSeconds, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
}

// The order of calls is the contract that components and services build on: input, fixed steps,
// Update, the service phases, LateUpdate, camera, render, and only then destruction.
void Engine::Tick(float deltaSeconds) {
  ApplyPendingTime(deltaSeconds);
  RunServices(FramePhase::Input);
  // Components that went live since the last frame get Start before their first FixedUpdate.
  RunStarts();

  // Carries unused time over between frames. With a step of 0.02 and a deltaTime of 0.05, two
  // steps run and 0.01 stays for the next frame.
  physicsAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  int steps = 0;
  // The small tolerance absorbs rounding, so a frame that lasts just one step is not pushed to the
  // next frame by a tiny shortfall. The accumulator can therefore dip slightly below zero.
  while (physicsAccumulator_ + 1e-7 >= step && steps < kMaxPhysicsStepsPerFrame) {
    physicsAccumulator_ -= step;
    time_.fixedTime += step;
    time_.inFixedStep = true;
    RunPhase<&Component::FixedUpdate>(fixedOrder_, kHookFixedUpdate);
    for (size_t i = 0; i < physicsServices_.size(); ++i)
      physicsServices_[i]->OnPhysicsStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
    ++steps;
  }
  // When the cap is hit the backlog is dropped. Otherwise a long stall would force the following
  // frames to run up to 64 steps each as well.
  if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = 0;

  // Called again because fixed steps may have made more components live, and these need Start
  // before Update.
  RunStarts();
  RunPhase<&Component::Update>(updateOrder_, kHookUpdate);
  RunServices(FramePhase::UiEvents);
  RunServices(FramePhase::Tweens);
  RunServices(FramePhase::Routines);
  RunServices(FramePhase::Navigation);
  RunServices(FramePhase::Animation);
  RunPhase<&Component::LateUpdate>(lateOrder_, kHookLateUpdate);
  RunServices(FramePhase::Camera);
  RunServices(FramePhase::Render);
  // Queued destructions are carried out after rendering, so an object destroyed with no delay
  // during Update is still present for LateUpdate and the render phase of that frame.
  ProcessDestroys(false);
  RunServices(FramePhase::EndOfFrame);
  if (pendingSceneLoad_) {
    // Moved out and cleared before the call, so a load that requests another one leaves it pending
    // for the next frame instead of having it wiped.
    auto load = std::move(pendingSceneLoad_);
    pendingSceneLoad_ = nullptr;
    load();
  }
}

void Engine::RunServices(FramePhase phase) {
  auto& v = phaseServices_[static_cast<int>(phase)];
  ++iterationDepth_;
  // Indexing with a fresh size check tolerates growth of the vector: a service that subscribes to
  // this phase from inside it is also called in the same pass.
  for (size_t i = 0; i < v.size(); ++i) v[i]->OnPhase(phase);
  if (--iterationDepth_ == 0) FlushGraveyards();
}

// Call only at depth zero. This is where parked objects are really deleted, and an outer pass may
// still hold raw pointers to them.
void Engine::FlushGraveyards() {
  graveyard_.clear();
  componentGraveyard_.clear();
}

void Engine::OnComponentLive(Component& c) {
  // A new serial is assigned each time the component becomes enabled, not only the first time, so
  // RunPhase can recognise what went live in the middle of a pass.
  c.liveSerial_ = ++liveSerial_;
  // startQueued_ keeps a component from entering the queue twice when it is disabled and enabled
  // again before its Start.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStart_.emplace_back(c.LifeBlockOf());
  }
}

void Engine::RunStarts() {
  // Starts may make more components live; those wait for the next call.
  std::vector<detail::LifeRef> batch;
  batch.swap(pendingStart_);
  ++iterationDepth_;
  for (auto& ref : batch) {
    auto* c = static_cast<Component*>(ref.Get());
    if (!c || c->destroyed_ || c->started_) continue;
    if (c->enabledState_) {
      // Set before Start is called, so a Start that toggles its own component does not queue it
      // again through OnComponentLive.
      c->started_ = true;
      c->SyncRunnable();
      c->startQueued_ = false;
      c->Start();
    } else {
      // startQueued_ stays true here, which is why enabling the component later adds no second
      // entry.
      pendingStart_.push_back(ref);  // disabled for now: starts once enabled
    }
  }
  if (--iterationDepth_ == 0) FlushGraveyards();
}

// Flattens the live tree depth first, parents before children. Roots and children are pushed in
// reverse so the first sibling is popped first: root A with children B and C, followed by root D,
// gives A, B, C, D. Templates are not reached, as only roots_ is walked.
void Engine::RebuildOrder() {
  order_.clear();
  fixedOrder_.clear();
  updateOrder_.clear();
  lateOrder_.clear();
  std::vector<Transform*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    for (auto& c : t->gameObject().components_) {
      Component* raw = c.get();
      order_.push_back(raw);
      // The hook bits filter components up front, so each phase walks only those that take part in
      // it.
      if (raw->hooks_ & kHookFixedUpdate) fixedOrder_.push_back(raw);
      if (raw->hooks_ & kHookUpdate) updateOrder_.push_back(raw);
      if (raw->hooks_ & kHookLateUpdate) lateOrder_.push_back(raw);
    }
    const auto& ch = t->Children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
  orderDirty_ = false;
}

// Calls one hook on the components of a prebuilt list. The bit must match the hook and the list;
// only the nested branch uses it, to gather its own copy.
template <void (Component::*Hook)()>
void Engine::RunPhase(const std::vector<Component*>& list, uint32_t bit) {
  if (iterationDepth_ > 0) {
    // Not expected: a phase is never run from inside a hook. Keep it safe anyway, leaving the lists that
    // the outer pass walks untouched.
    std::vector<Component*> copy;
    std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      for (auto& c : t->gameObject().components_)
        if (c->hooks_ & bit) copy.push_back(c.get());
      const auto& ch = t->Children();
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    ++iterationDepth_;
    for (Component* c : copy)
      if (!c->destroyed_ && c->enabledState_ && c->started_) (c->*Hook)();
    if (--iterationDepth_ == 0) FlushGraveyards();
    return;
  }
  if (orderDirty_) RebuildOrder();
  // The list is walked in place: it is only rebuilt between phases, and whatever a hook destroys stays in
  // memory (the graveyards) until the pass ends.
  const uint64_t serial = liveSerial_;
  ++iterationDepth_;
  // Size and data pointer are taken once, which holds because no rebuild happens while
  // iterationDepth_ is above zero.
  const size_t count = list.size();
  Component* const* items = list.data();
  auto pass = [&](auto prefetch) {
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < count; ++i) {
      // Large scenes are scattered over the heap: ask for the next components' first line early.
      if constexpr (decltype(prefetch)::value)
        if (i + kAhead < count) __builtin_prefetch(items[i + kAhead]);
      // SyncRunnable follows each change to enabledState_, started_ or destroyed_ here, so one
      // flag is enough to test. The serial check delays newcomers: if the pass began at serial 10,
      // a component enabled by a hook gets 11 and is skipped until the next pass.
      Component* c = items[i];
      // The serial is only read once something went live during this pass.
      if (!c->runnable_ || (liveSerial_ != serial && c->liveSerial_ > serial)) continue;
      (c->*Hook)();
    }
  };
  // Small lists stay in cache, where the prefetches would only cost instructions.
  if (count > 4096)
    pass(std::true_type{});
  else
    pass(std::false_type{});
  if (--iterationDepth_ == 0) FlushGraveyards();
}

// ---------------------------------------------------------------------------------------------- activity

void Engine::RunHooksForActivation(GameObject& root, bool becameActive) {
  // The caller must already have changed the flag or parent that affects this object, because
  // CollectActivation works out the new state from them.
  ++structureVersion_;
  std::vector<detail::LifeRef> changed;
  CollectActivation(root, changed);
  RunActivationHooks(changed, becameActive);
}

void Engine::CollectActivation(GameObject& root, std::vector<detail::LifeRef>& changed) {
  // The cached flags of the whole affected subtree change first, so hooks see a consistent hierarchy.
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    const Transform* p = go->transform_.Parent();
    // Active means switched on itself, under an active parent and not a template. Parents are
    // popped before their children, so the parent's flag is already up to date.
    bool state = go->activeSelf_ && (!p || p->gameObject().activeInHierarchy_) && !go->template_;
    // An unchanged object ends the descent, since its children depend on it and cannot have
    // changed either. A switched-off child of a newly activated parent is thus skipped with its
    // whole subtree.
    if (state == go->activeInHierarchy_) continue;
    go->activeInHierarchy_ = state;
    changed.emplace_back(go->LifeBlockOf());
    const auto& ch = go->transform_.Children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}

void Engine::RunActivationHooks(const std::vector<detail::LifeRef>& changed, bool becameActive) {
  std::vector<detail::LifeRef> comps;
  for (auto& ref : changed) {
    auto* go = static_cast<GameObject*>(ref.Get());
    if (!go || go->destroyed_) continue;
    comps.clear();
    comps.reserve(go->components_.size());
    // Handles are gathered before the first hook, because Awake or OnEnable may add or remove
    // components and so disturb components_.
    for (auto& c : go->components_) comps.emplace_back(c->LifeBlockOf());
    for (auto& cref : comps) {
      auto* c = static_cast<Component*>(cref.Get());
      if (!c || c->destroyed_) continue;
      if (becameActive) {
        // An earlier hook may have deactivated the object again; its remaining components then get
        // neither Awake nor OnEnable.
        if (!go->activeInHierarchy_) break;
        // Awake runs once per component, on first activation, even if the component itself is
        // disabled.
        if (!c->awake_) {
          c->awake_ = true;
          c->Awake();
        }
        // Tested afresh after Awake, which may have disabled or destroyed the component, or
        // already enabled it through a nested activation.
        if (c->enabled_ && !c->enabledState_ && go->activeInHierarchy_ && !c->destroyed_) {
          c->enabledState_ = true;
          c->SyncRunnable();
          c->OnEnable();
          OnComponentLive(*c);
        }
      } else if (c->enabledState_) {
        c->enabledState_ = false;
        c->SyncRunnable();
        c->OnDisable();
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------- objects

GameObject* Engine::NewObject(std::string name, Transform* parent, bool asTemplate) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* go = owned.get();
  // The object remembers its slot in objects_, which lets FreeObject remove it without a search.
  go->ownerIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  // Anything created under a template becomes a template too, so a tree is not split between the
  // two states.
  go->template_ = asTemplate || (parent && parent->gameObject().template_);
  if (parent) {
    go->transform_.AttachTo(parent, -1);
    go->transform_.MarkDirty();
  } else if (go->template_) {
    templateRoots_.push_back(&go->transform_);
  } else {
    AddRoot(&go->transform_);
  }
  go->activeInHierarchy_ = !go->template_ && (!parent || parent->gameObject().activeInHierarchy_);
  OnStructureChanged();
  return go;
}

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, false);
}

GameObject* Engine::CreateTemplateObject(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, true);
}

void Engine::AddRoot(Transform* t, int index) {
  // Negative or too large positions mean the end: with three roots, index 5 becomes 3.
  if (index < 0 || index > static_cast<int>(roots_.size())) index = static_cast<int>(roots_.size());
  roots_.insert(roots_.begin() + index, t);
  OnStructureChanged();
}

void Engine::RemoveRoot(Transform* t) {
  auto it = std::find(roots_.begin(), roots_.end(), t);
  if (it != roots_.end()) roots_.erase(it);
  OnStructureChanged();
}

void Engine::MarkPersistent(GameObject* object) {
  if (!object || object->template_) return;
  // UnloadScene checks the persistent flag on roots only, so the object has to be moved to the top
  // level for the flag to count.
  if (object->transform_.Parent()) object->transform_.SetParent(nullptr, true);
  object->persistent_ = true;
}

void Engine::Destroy(Object* object, float delaySeconds) {
  if (!object || !object->IsAlive()) return;
  if (auto* t = dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying the transform of '" + t->gameObject().Name() +
               "' is not allowed; destroy the object");
    return;
  }
  // The negated test also turns a NaN delay into zero.
  if (!(delaySeconds > 0.0f)) delaySeconds = 0.0f;
  // The due time is in scaled time, so a delayed destruction does not advance while the time scale
  // is zero. The handle lets the entry lapse if the object is destroyed earlier.
  pendingDestroy_.push_back({detail::LifeRef(object->LifeBlockOf()), time_.time + delaySeconds});
}

// Runs the hooks and detaches the target before returning, though inside a pass its memory stays
// in a graveyard until that pass ends.
void Engine::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyTree(*go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyComponent(*c);
  } else if (dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying a transform is not allowed; destroy its object");
  }
}

void Engine::ProcessDestroys(bool all) {
  // Destruction hooks may queue more destructions: loop until none are due (bounded for safety).
  for (int round = 0; round < 64 && !pendingDestroy_.empty(); ++round) {
    std::vector<PendingDestroy> due, later;
    for (auto& p : pendingDestroy_) (all || p.dueTime <= time_.time + 1e-9 ? due : later).push_back(p);
    if (due.empty()) break;
    // The queue is replaced before the hooks run, so requests they make are added to it and looked
    // at in the next round.
    pendingDestroy_ = std::move(later);
    for (auto& p : due) {
      Object* o = p.target.Get();
      // Covers an object queued twice, or one destroyed along with its parent earlier in this
      // batch.
      if (!o || !o->IsAlive()) continue;
      DestroyImmediate(o);
    }
  }
}

void Engine::DestroyComponent(Component& c) {
  if (c.destroyed_) return;
  if (c.enabledState_) {
    c.enabledState_ = false;
    c.SyncRunnable();
    c.OnDisable();
  }
  if (c.destroyed_) return;
  c.destroyed_ = true;
  c.SyncRunnable();
  // A component that was never awake gets no OnDestroy, which keeps the two calls paired.
  if (c.awake_) c.OnDestroy();
  c.dying_ = true;
  GameObject* go = c.gameObject_;
  auto& v = go->components_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == &c; });
  if (it == v.end()) return;
  // Ownership leaves the vector before the erase. At depth zero the component is deleted on
  // return; during a pass it moves to the graveyard.
  std::unique_ptr<Component> owned = std::move(*it);
  v.erase(it);
  owned->KillHandles();
  OnStructureChanged();
  if (iterationDepth_ > 0) componentGraveyard_.push_back(std::move(owned));
}

// Pass unlinked as true only when the root has already been taken out of the root lists, as
// FreeTrees does; this skips the linear search for it.
void Engine::DestroyTree(GameObject& root, bool unlinked) {
  if (root.destroyed_) return;
  // 1. Collect the subtree; 2. disable hooks; 3. destruction hooks; 4. free what is still attached.
  std::vector<detail::LifeRef> objs;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    if (go->destroyed_) continue;
    // Flagged before the hooks run, so a hook that destroys this object again returns at the first
    // check.
    go->destroyed_ = true;
    objs.emplace_back(go->LifeBlockOf());
    const auto& ch = go->transform_.Children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  auto forEachComponent = [&](auto&& fn) {
    for (auto& ref : objs) {
      auto* go = static_cast<GameObject*>(ref.Get());
      if (!go) continue;
      std::vector<detail::LifeRef> comps;
      for (auto& c : go->components_) comps.emplace_back(c->LifeBlockOf());
      for (auto& cref : comps)
        if (auto* c = static_cast<Component*>(cref.Get())) fn(*c);
    }
  };
  forEachComponent([](Component& c) {
    if (c.enabledState_) {
      c.enabledState_ = false;
      c.SyncRunnable();
      c.OnDisable();
    }
  });
  forEachComponent([](Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    c.SyncRunnable();
    if (c.awake_) c.OnDestroy();
  });
  // A child detached during the hooks survives: it is no longer under `root`.
  for (auto& ref : objs) {
    auto* go = static_cast<GameObject*>(ref.Get());
    if (go && go != &root && !go->transform_.IsChildOf(root.transform_)) {
      go->destroyed_ = false;
      for (auto& c : go->components_) {
        c->destroyed_ = false;
        c->SyncRunnable();
      }
    }
  }
  std::vector<GameObject*> doomed;
  // The tree is walked again instead of reusing objs, because the hooks may have changed what
  // hangs under the root.
  stack.assign(1, &root);
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    doomed.push_back(go);
    for (Transform* c : go->transform_.Children()) stack.push_back(&c->gameObject());
  }
  Transform& rt = root.transform_;
  // A root is listed in exactly one place, and that decides how it is unlinked: its parent's
  // children, templateRoots_ or roots_.
  if (rt.Parent()) {
    rt.DetachFromParent();
  } else if (unlinked) {
    OnStructureChanged();
  } else if (root.template_) {
    std::erase(templateRoots_, &rt);
  } else {
    RemoveRoot(&rt);
  }
  OnStructureChanged();
  // The whole tree is marked before the first object is freed, so no member looks alive while
  // others are already going.
  for (GameObject* go : doomed) {
    go->dying_ = true;
    for (auto& c : go->components_) c->dying_ = true;
  }
  for (GameObject* go : doomed) FreeObject(go);
}

void Engine::FreeObject(GameObject* go) {
  for (auto& c : go->components_) c->KillHandles();
  go->transform_.KillHandles();
  go->KillHandles();
  size_t idx = go->ownerIndex_;
  // Swap and pop keeps removal constant in time. Freeing slot 1 of 5 moves the object from slot 4
  // into slot 1 and updates its ownerIndex_. Taking ownership first prevents the overwrite from
  // deleting the object early.
  std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
  if (idx + 1 != objects_.size()) {
    objects_[idx] = std::move(objects_.back());
    objects_[idx]->ownerIndex_ = idx;
  }
  objects_.pop_back();
  // Children pointers are dangling from here on; the tree is freed as a whole.
  go->transform_.children_.clear();
  go->transform_.parent_ = nullptr;
  if (iterationDepth_ > 0) {
    graveyard_.push_back(std::move(owned));
  }
}

// Runs OnDisable across all the trees before the first OnDestroy. Only component flags are set,
// not the objects' destroyed_, so the DestroyTree that follows still processes the objects, skips
// finished components and handles those added by hooks in the meantime.
void Engine::RunTeardownHooks(const std::vector<GameObject*>& trees) {
  std::vector<detail::LifeRef> comps;
  std::vector<GameObject*> stack;
  for (GameObject* go : trees) {
    stack.assign(1, go);
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      for (auto& c : g->components_) comps.emplace_back(c->LifeBlockOf());
      const auto& ch = g->transform_.Children();
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
  }
  for (auto& ref : comps)
    if (auto* c = static_cast<Component*>(ref.Get()); c && c->enabledState_) {
      c->enabledState_ = false;
      c->SyncRunnable();
      c->OnDisable();
    }
  for (auto& ref : comps)
    if (auto* c = static_cast<Component*>(ref.Get()); c && !c->destroyed_) {
      c->destroyed_ = true;
      c->SyncRunnable();
      if (c->awake_) c->OnDestroy();
    }
}

void Engine::UnlinkRoots(const std::vector<GameObject*>& trees) {
  // One pass instead of a scan per root: unloading is linear in the number of roots.
  std::unordered_set<const Transform*> doomed;
  doomed.reserve(trees.size());
  for (GameObject* go : trees) doomed.insert(&go->transform_);
  auto gone = [&](Transform* t) { return !t->Parent() && doomed.count(t) != 0; };
  size_t before = roots_.size() + templateRoots_.size();
  std::erase_if(roots_, gone);
  std::erase_if(templateRoots_, gone);
  if (before != roots_.size() + templateRoots_.size()) OnStructureChanged();
}

void Engine::UnloadScene() {
  // Services are told first, while the scene is still complete.
  for (auto& s : services_) s->OnSceneUnloading();
  std::vector<detail::LifeRef> doomed;
  for (Transform* t : roots_)
    if (!t->gameObject().persistent_) doomed.emplace_back(t->gameObject().LifeBlockOf());
  std::vector<GameObject*> trees;
  for (auto& ref : doomed)
    if (auto* go = static_cast<GameObject*>(ref.Get())) trees.push_back(go);
  RunTeardownHooks(trees);
  FreeTrees(doomed);
  // Entries for persistent objects survive the unload and still come due later; those whose target
  // is gone are dropped.
  std::erase_if(pendingDestroy_, [](const PendingDestroy& p) { return !p.target.Alive(); });
}

void Engine::FreeTrees(const std::vector<detail::LifeRef>& doomed) {
  // Trees still at the top level leave the root list together; a tree moved under another object during
  // the hooks is detached on its own.
  std::vector<GameObject*> top;
  for (auto& ref : doomed)
    if (auto* go = static_cast<GameObject*>(ref.Get()); go && !go->destroyed_ && !go->transform_.Parent())
      top.push_back(go);
  UnlinkRoots(top);
  // Used for address comparison only, so entries for objects freed earlier in the loop do no harm.
  std::unordered_set<const GameObject*> unlinked(top.begin(), top.end());
  for (auto& ref : doomed)
    if (auto* go = static_cast<GameObject*>(ref.Get()))
      DestroyTree(*go, !go->transform_.Parent() && unlinked.count(go) != 0);
}

void Engine::NotifySceneLoaded(int buildIndex) {
  for (auto& s : services_) s->OnSceneLoaded(buildIndex);
}

void Engine::NotifyApplicationPause(bool paused) {
  // No rebuild during a pass, because it would clear the lists that pass is walking.
  if (orderDirty_ && iterationDepth_ == 0) RebuildOrder();
  auto copy = order_;
  for (Component* c : copy)
    if (!c->destroyed_ && c->enabledState_) c->OnApplicationPause(paused);
}

// Leading slashes are ignored. For "/World/Door" the first part selects active roots named World
// and "Door" is passed to Transform::Find. If a root yields no active match, later roots of the
// same name are tried.
GameObject* Engine::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* r : roots_) {
    if (r->gameObject().Name() != head || !r->gameObject().ActiveInHierarchy()) continue;
    if (slash == std::string_view::npos) return &r->gameObject();
    if (Transform* t = r->Find(path.substr(slash + 1)); t && t->gameObject().ActiveInHierarchy())
      return &t->gameObject();
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& go = t->gameObject();
    // An inactive object hides its whole subtree, so the descent stops here.
    if (!go.ActiveInHierarchy()) continue;
    if (go.CompareTag(tag)) out.push_back(&go);
    const auto& ch = t->Children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

// Returns the first match in hierarchy order, but costs a full walk because the complete list is
// built first.
GameObject* Engine::FindWithTag(std::string_view tag) const {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

// ---------------------------------------------------------------------------------------------- copies

GameObject* Engine::CloneRecursive(const GameObject& src, Transform* parent, bool asTemplate,
                                   std::unordered_map<const Object*, Object*>& map,
                                   std::vector<std::pair<Component*, const Component*>>& pairs) {
  GameObject* dst = NewObject(src.Name(), parent, asTemplate);
  dst->tag_ = src.tag_;
  dst->layer_ = src.layer_;
  dst->activeSelf_ = src.activeSelf_;
  dst->transform_.localPosition_ = src.transform_.localPosition_;
  dst->transform_.localRotation_ = src.transform_.localRotation_;
  dst->transform_.localScale_ = src.transform_.localScale_;
  dst->transform_.dirty_ = false;
  dst->transform_.MarkDirty();
  // Objects, transforms and components are all entered in the map, so copied fields can be
  // redirected from a source item to its counterpart. Field copying waits until the tree is
  // complete, as a reference may point to something cloned later.
  map[&src] = dst;
  map[&src.transform_] = &dst->transform_;
  auto& registry = TypeRegistry::Global();
  for (auto& c : src.components_) {
    const TypeInfo* info = registry.Of(*c);
    if (!info || !info->create) {
      // The skipped component enters neither map nor pairs, which is why CloneInactive can use the
      // type info of each pair without a null check.
      Log::Error("Cannot copy a component of an unregistered type on '" + src.Name() + "'");
      continue;
    }
    std::unique_ptr<Object> made = info->create();
    // Ownership passes from the registry's pointer to components_ a few lines below. The cast
    // relies on the type's factory making a component.
    auto* nc = static_cast<Component*>(made.release());
    nc->gameObject_ = dst;
    nc->enabled_ = c->enabled_;
    dst->components_.emplace_back(nc);
    map[c.get()] = nc;
    pairs.emplace_back(nc, c.get());
  }
  for (Transform* child : src.transform_.Children())
    CloneRecursive(child->gameObject(), &dst->transform_, asTemplate, map, pairs);
  return dst;
}

GameObject* Engine::CloneInactive(const GameObject& source, Transform* parent) {
  std::unordered_map<const Object*, Object*> map;
  std::vector<std::pair<Component*, const Component*>> pairs;
  // Staged as a template so no hook runs before every field is in place.
  GameObject* root = CloneRecursive(source, nullptr, true, map, pairs);
  RemapContext ctx{&map};
  auto& registry = TypeRegistry::Global();
  for (auto& [dst, src] : pairs) {
    const TypeInfo* info = registry.Of(*src);
    for (auto& f : info->fields) f.copy(*dst, *src, ctx);
    // Runs after the registered fields are in place, so a component's own CopyFrom sees them and
    // has the last word.
    dst->CopyFrom(*src);
  }
  // Attaching does not make the copy live: it remains flagged as a template until MakeLive is
  // called.
  if (parent) {
    std::erase(templateRoots_, &root->transform_);
    root->transform_.AttachTo(parent, -1);
    root->transform_.dirty_ = false;
    root->transform_.MarkDirty();
  }
  return root;
}

void Engine::MakeLive(GameObject& root) {
  GameObject* one = &root;
  MakeLive(std::span<GameObject* const>(&one, 1));
}

void Engine::MakeLive(std::span<GameObject* const> roots) {
  std::vector<GameObject*> live;
  live.reserve(roots.size());
  bool topLevel = false;
  std::vector<GameObject*> stack;
  for (GameObject* root : roots) {
    // Null entries and objects already live are ignored. A root listed twice is handled once,
    // since the first visit clears its template flag.
    if (!root || !root->template_) continue;
    stack.assign(1, root);
    while (!stack.empty()) {
      GameObject* go = stack.back();
      stack.pop_back();
      go->template_ = false;
      for (Transform* c : go->transform_.Children()) stack.push_back(&c->gameObject());
    }
    if (!root->transform_.Parent()) {
      roots_.push_back(&root->transform_);
      topLevel = true;
    }
    live.push_back(root);
  }
  if (live.empty()) return;
  // The flags were cleared above, so one sweep removes the new live roots however many there are.
  if (topLevel) std::erase_if(templateRoots_, [](Transform* t) { return !t->gameObject().template_; });
  OnStructureChanged();
  // Every tree is in the scene with its flags set before the first hook runs.
  std::vector<detail::LifeRef> changed;
  for (GameObject* root : live) CollectActivation(*root, changed);
  RunActivationHooks(changed, true);
}

void Engine::MoveChildren(Transform& from, Transform* to) {
  // Moving children below one of themselves would create a cycle, so the call does nothing.
  if (to && to->IsChildOf(from)) return;
  std::vector<Transform*> moved = std::move(from.children_);
  from.children_.clear();
  for (Transform* t : moved) {
    t->parent_ = nullptr;
    if (to) {
      t->AttachTo(to, -1);
    } else if (t->gameObject_->IsTemplate()) {
      templateRoots_.push_back(t);
    } else {
      // Appended directly instead of through AddRoot, so the structure change is signalled once
      // after the loop and not for each new root.
      roots_.push_back(t);
    }
    t->dirty_ = false;
    t->MarkDirty();
  }
  OnStructureChanged();
  for (Transform* t : moved)
    if (!t->gameObject_->IsTemplate()) t->gameObject_->RefreshActiveInHierarchy();
}

GameObject* Engine::Instantiate(const GameObject& source, Transform* parent, bool worldPositionStays) {
  GameObject* copy = CloneInactive(source, nullptr);
  copy->Object::SetName(source.Name() + "(Clone)");
  if (parent) {
    std::erase(templateRoots_, &copy->transform_);
    copy->transform_.AttachTo(parent, -1);
    copy->transform_.dirty_ = false;
    copy->transform_.MarkDirty();
    // Without this the copied local values apply relative to the new parent: a local offset of 1
    // under an unrotated, unscaled parent at 5 ends up at 6.
    if (worldPositionStays)
      copy->transform_.SetPositionAndRotation(source.transform_.Position(), source.transform_.Rotation());
  }
  // A copy placed under a template stays a template, and none of its hooks run.
  if (parent && parent->gameObject().template_) return copy;
  MakeLive(*copy);
  return copy;
}

GameObject* Engine::Instantiate(const GameObject& source, Vector3 position, Quaternion rotation,
                                Transform* parent) {
  GameObject* copy = CloneInactive(source, parent);
  copy->Object::SetName(source.Name() + "(Clone)");
  // Set after attaching and before MakeLive, so Awake and OnEnable already see the requested
  // placement.
  copy->transform_.SetPositionAndRotation(position, rotation);
  if (parent && parent->gameObject().template_) return copy;
  MakeLive(*copy);
  return copy;
}

}  // namespace platform
