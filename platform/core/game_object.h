#pragma once
// A named node of the scene: a transform, a tag, a layer, an active flag and an ordered list of components.
// Game objects are owned by the engine; everything else refers to them through Ref<> handles.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace platform {

class Component;
class Engine;
template <class T>
constexpr uint32_t OverriddenHooks();

class GameObject final : public Object {
 public:
  // Creates an active, empty object at the scene root (or under `parent`, keeping local identity).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

  ~GameObject() override;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Objects held as templates or under construction by the content reader never run hooks.
  bool IsTemplate() const { return template_; }
  bool IsPersistent() const;

  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>();
    T* raw = c.get();
    raw->SetHooks(OverriddenHooks<T>());
    AddComponent(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = Cast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = Cast<T>(c.get())) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Self first, then descendants depth first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return;
    GetComponents(out);
    for (Transform* child : transform_.Children())
      child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // Self first, then ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
      const GameObject& go = t->gameObject();
      if (!includeInactive && !go.activeInHierarchy_ && !go.template_) continue;
      if (auto* c = go.GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const Transform* t = &transform_; t; t = t->Parent()) {
      const GameObject& go = t->gameObject();
      if (includeInactive || go.activeInHierarchy_ || go.template_) go.GetComponents(out);
    }
    return out;
  }

  void SetName(std::string name) override;

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  explicit GameObject(std::string name);
  // Recomputes the cached hierarchy activity after a change of own flag or parent, running hooks.
  void RefreshActiveInHierarchy();

  template <class T>
  static T* Cast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
      return c;
    } else if constexpr (std::is_final_v<T>) {
      // Nothing derives from a final type, so its exact type answers what dynamic_cast would, far cheaper.
      // Our code links statically into each program, so a type has one type_info there: comparing addresses
      // is exact, and spares the name comparison that typeid's == makes against every other type.
      // Spelled through T so the check waits for Component to be complete.
      using Base = std::conditional_t<sizeof(T) != 0, Component, void>;
      return c && &typeid(*static_cast<Base*>(c)) == &typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool template_ = false;
  bool persistent_ = false;
  bool destroyed_ = false;
  size_t ownerIndex_ = 0;  // slot in the engine's object list
};

}  // namespace platform
