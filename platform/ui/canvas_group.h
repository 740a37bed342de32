#pragma once
// Fades and switches off input for a whole UI subtree. Groups multiply down the hierarchy until one ignores
// its parents; a disabled CanvasGroup component has no effect.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {

class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;  // false: the subtree is invisible to pointers (they reach what lies below)
  bool ignoreParentGroups = false;

  static void Reflect(TypeBuilder<CanvasGroup>& t);

  struct State {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // The combined effect of the groups on `go` and its ancestors.
  static State Effective(const GameObject& go);
};

}  // namespace platform
