/*
 * Folds the enabled canvas groups on an object and its ancestors into one alpha and two input
 * flags, computed afresh at each call.
 */
#include "platform/ui/canvas_group.h"

#include "platform/math/mathf.h"

namespace platform {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroup::State CanvasGroup::Effective(const GameObject& go) {
  State s;
  for (const Transform* t = &go.transform(); t; t = t->Parent()) {
    // Checked only after all components of this object are read, so a group that ignores its
    // parents still counts itself.
    bool stop = false;
    for (const auto& c : t->gameObject().Components()) {
      const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (!g || !g->Enabled()) continue;
      // Only NaN differs from itself; it counts as 1. Nested alphas of 0.5 and 0.5 give 0.25.
      s.alpha *= mathf::Clamp01(g->alpha == g->alpha ? g->alpha : 1.0f);
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return s;
}

}  // namespace platform
