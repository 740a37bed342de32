/*
 * Keeps a component's enabled flag and its OnEnable and OnDisable calls in step: enabled_ is what
 * was asked for, enabledState_ whether OnEnable has run without a matching OnDisable.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const {
  return gameObject_->transform();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

std::string_view Component::TypeName() const {
  const TypeInfo* info = TypeRegistry::Global().Of(*this);
  return info ? std::string_view(info->name) : std::string_view();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Here only the request is recorded; no hook runs.
  if (!gameObject_ || !gameObject_->ActiveInHierarchy() || !awake_ || destroyed_) return;
  if (enabled && !enabledState_) {
    // Updated before the hook, so a SetEnabled call made inside OnEnable works from the new state.
    enabledState_ = true;
    SyncRunnable();
    OnEnable();
    Engine::Get().OnComponentLive(*this);
  } else if (!enabled && enabledState_) {
    enabledState_ = false;
    SyncRunnable();
    OnDisable();
  }
}

}  // namespace platform
