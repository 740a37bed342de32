/*
 * Keeps a game object's cached activity in step with its own flag and its parent's, and decides
 * when a new component gets its first hooks. Hooks for a change of activity are run by the engine,
 * while AddComponent runs Awake and OnEnable itself.
 */
#include "platform/core/game_object.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mirrored.h"

namespace platform {

GameObject::GameObject(std::string name) : transform_(this) {
  Object::SetName(std::move(name));
}

GameObject::~GameObject() {
  // Handles to the components and the transform are cut while these still exist, so none can reach
  // a half-destroyed member.
  for (auto& c : components_) c->KillHandles();
  transform_.KillHandles();
  KillHandles();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Engine::Get().CreateGameObject(std::move(name), parent);
}

void GameObject::SetName(std::string name) {
  Object::SetName(std::move(name));
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning("GameObject '" + Name() + "': layer " + std::to_string(layer) +
                 " is outside 0..31, ignored");
    return;
  }
  if (layer != layer_) NoteMirroredWrite();
  layer_ = layer;
}

bool GameObject::IsPersistent() const {
  // Only the flag of the topmost ancestor counts.
  const Transform* t = &transform_;
  while (t->Parent()) t = t->Parent();
  return t->gameObject().persistent_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  if (template_) return;
  const Transform* p = transform_.Parent();
  // Relies on the parent's cached flag, so a parent has to be updated before its children.
  bool desired = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (desired == activeInHierarchy_) return;
  Engine::Get().RunHooksForActivation(*this, desired);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  Engine& engine = Engine::Get();
  engine.OnStructureChanged();
  if (activeInHierarchy_ && !template_) {
    c->awake_ = true;
    c->Awake();
    // Awake may have disabled, deactivated or destroyed the component, or already led to its being
    // enabled, so everything is checked again.
    if (c->enabled_ && activeInHierarchy_ && !c->destroyed_ && !c->enabledState_) {
      c->enabledState_ = true;
      c->SyncRunnable();
      c->OnEnable();
      engine.OnComponentLive(*c);
    }
  }
  return c;
}

}  // namespace platform
