#pragma once
// The frame loop and owner of every game object. One engine is current at a time (the game's, or a test's).
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine_service.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace platform {

namespace detail {
uint32_t NextServiceId();
// A small number for each service type, so a service is found by index rather than by hashing its type.
template <class S>
uint32_t ServiceId() {
  static const uint32_t id = NextServiceId();
  return id;
}
}  // namespace detail

enum class BuildFlavour { Editor, Development, Release };

struct EngineSettings {
  BuildFlavour flavour = BuildFlavour::Development;
  float fixedDeltaTime = 0.02f;
};

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine; the last constructed one that is still alive.
  static Engine& Get();
  static Engine* TryGet();

  BuildFlavour Flavour() const { return settings_.flavour; }
  // True from the start of the destructor: code that would call back into game objects (a routine's
  // cleanup, a pending request) must not, since they are being freed.
  bool IsShuttingDown() const { return shuttingDown_; }
  TimeState& TimeData() { return time_; }

  // Runs one frame of `deltaSeconds` real time.
  void Tick(float deltaSeconds);

  // Services: created on first use, kept for the engine's life, run in phase order then creation order.
  template <class S>
  S& Service() {
    const uint32_t id = detail::ServiceId<S>();
    if (id < serviceById_.size() && serviceById_[id]) return static_cast<S&>(*serviceById_[id]);
    auto s = std::make_unique<S>(*this);
    S& ref = *s;
    if (serviceById_.size() <= id) serviceById_.resize(id + 1, nullptr);
    serviceById_[id] = &ref;
    services_.push_back(std::move(s));
    return ref;
  }
  template <class S>
  S* FindService() const {
    const uint32_t id = detail::ServiceId<S>();
    return id < serviceById_.size() ? static_cast<S*>(serviceById_[id]) : nullptr;
  }
  // A service takes part in the given phases once it subscribes.
  void Subscribe(EngineService* service, FramePhase phase);
  void SubscribePhysics(EngineService* service);

  // Objects.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Template objects are held outside the scene and never run hooks.
  GameObject* CreateTemplateObject(std::string name, Transform* parent = nullptr);
  void Destroy(Object* object, float delaySeconds = 0);
  void DestroyImmediate(Object* object);
  void MarkPersistent(GameObject* object);  // survives scene loads (moves it to the root)
  const std::vector<Transform*>& Roots() const { return roots_; }
  size_t ObjectCount() const { return objects_.size(); }

  // Copies `source` (scene object or template) with its children; the copy is named "<name>(Clone)" and
  // references inside it point into the copy.
  GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr,
                          bool worldPositionStays = false);
  GameObject* Instantiate(const GameObject& source, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  // Copies without making the copy live (it stays a template until MakeLive): the content reader applies
  // overrides first.
  GameObject* CloneInactive(const GameObject& source, Transform* parent);
  // Makes staged (template-flagged) trees live: clears the flag and activates the active ones. Every tree
  // joins the scene before the first hook runs, so searches from those hooks find all of them.
  void MakeLive(GameObject& root);
  void MakeLive(std::span<GameObject* const> roots);
  // Moves every child of `from` under `to` (the top level when null) in order, keeping local poses.
  void MoveChildren(Transform& from, Transform* to);

  // Scenes: the load runs at the end of the frame that asked for it.
  void RequestSceneLoad(std::function<void()> load) { pendingSceneLoad_ = std::move(load); }
  bool HasPendingSceneLoad() const { return static_cast<bool>(pendingSceneLoad_); }
  // Destroys every non-persistent root: all destruction hooks first, then the memory.
  void UnloadScene();
  void NotifySceneLoaded(int buildIndex);
  void NotifyApplicationPause(bool paused);

  // Searches over the loaded scenes (survivors included), depth first, children in sibling order.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Transform* root : roots_) root->gameObject().GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Transform* root : roots_)
      if (T* t = root->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view path) const;  // "Root/Child/Leaf", active objects only

  // Hierarchy bookkeeping (called by Transform and GameObject).
  void OnStructureChanged() {
    orderDirty_ = true;
    ++structureVersion_;
  }
  // Changes whenever objects or components are added, removed, moved or (de)activated: lets subsystems
  // cache scene searches between changes.
  uint64_t StructureVersion() const { return structureVersion_; }
  void OnComponentLive(Component& c);
  void RunHooksForActivation(GameObject& root, bool becameActive);
  uint64_t NextLiveSerial() { return ++liveSerial_; }

 private:
  friend class GameObject;
  struct PendingDestroy {
    detail::LifeRef target;
    double dueTime;
  };

  void ApplyPendingTime(float deltaSeconds);
  void RunStarts();
  // The hook is a template argument so that each call is a plain virtual call.
  template <void (Component::*Hook)()>
  void RunPhase(const std::vector<Component*>& list, uint32_t bit);
  void RunServices(FramePhase phase);
  void FlushGraveyards();
  void RebuildOrder();
  void ProcessDestroys(bool all);
  // `unlinked`: the caller already took the root out of the root list.
  void DestroyTree(GameObject& root, bool unlinked = false);
  // Disable hooks, then destruction hooks, over every tree, before anything is freed.
  void RunTeardownHooks(const std::vector<GameObject*>& trees);
  // Removes the given top-level objects from the root list in one pass.
  void UnlinkRoots(const std::vector<GameObject*>& trees);
  void FreeTrees(const std::vector<detail::LifeRef>& doomed);
  void CollectActivation(GameObject& root, std::vector<detail::LifeRef>& changed);
  void RunActivationHooks(const std::vector<detail::LifeRef>& changed, bool becameActive);
  void DestroyComponent(Component& c);
  void FreeObject(GameObject* go);
  GameObject* NewObject(std::string name, Transform* parent, bool asTemplate);
  GameObject* CloneRecursive(const GameObject& src, Transform* parent, bool asTemplate,
                             std::unordered_map<const Object*, Object*>& map,
                             std::vector<std::pair<Component*, const Component*>>& pairs);
  void AddRoot(Transform* t, int index = -1);
  void RemoveRoot(Transform* t);

  EngineSettings settings_;
  bool shuttingDown_ = false;
  TimeState time_;
  Engine* previous_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Transform*> templateRoots_;
  std::vector<Component*> order_;
  // Per frame hook, only the components whose type overrides it; rebuilt with order_.
  std::vector<Component*> fixedOrder_, updateOrder_, lateOrder_;
  bool orderDirty_ = true;
  uint64_t structureVersion_ = 1;
  std::vector<detail::LifeRef> pendingStart_;
  std::vector<PendingDestroy> pendingDestroy_;
  int iterationDepth_ = 0;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  uint64_t liveSerial_ = 0;
  double physicsAccumulator_ = 0;
  std::function<void()> pendingSceneLoad_;

  std::vector<std::unique_ptr<EngineService>> services_;
  std::vector<EngineService*> serviceById_;  // by detail::ServiceId; null where not made yet
  std::vector<EngineService*> phaseServices_[static_cast<int>(FramePhase::Count)];
  std::vector<EngineService*> physicsServices_;

  friend class Transform;
  friend class Component;
};

// Short forms for game code.
inline void Destroy(Object* object, float delaySeconds = 0) {
  Engine::Get().Destroy(object, delaySeconds);
}
inline void DestroyImmediate(Object* object) {
  Engine::Get().DestroyImmediate(object);
}
inline GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr,
                               bool worldPositionStays = false) {
  return Engine::Get().Instantiate(source, parent, worldPositionStays);
}
inline GameObject* Instantiate(const GameObject& source, Vector3 position, Quaternion rotation,
                               Transform* parent = nullptr) {
  return Engine::Get().Instantiate(source, position, rotation, parent);
}
template <class T>
T* InstantiateComponent(const T& sourceComponent, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(sourceComponent.gameObject(), parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}
inline void DontDestroyOnLoad(GameObject* object) {
  Engine::Get().MarkPersistent(object);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Get().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Get().FindObjectsOfType<T>(includeInactive);
}

}  // namespace platform
