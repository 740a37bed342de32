/*
 * Clears direct children from a snapshot, through a caller's delegate or by plain deferred
 * destruction.
 */
#include "toolkit/timing/hierarchy_extensions.h"

#include <vector>

#include "platform/core/engine.h"

namespace toolkit::timing {

void HierarchyExtensions::DestroyChildren(platform::Transform& transform,
                                          const std::function<void(platform::GameObject&)>& clearDelegate) {
  // Collected first because ChildRange walks live: were child 0 detached mid-walk, child 1 would
  // move to index 0 and be skipped.
  std::vector<platform::Ref<platform::GameObject>> children;
  for (platform::Transform* child : GetChildren(transform)) children.emplace_back(&child->gameObject());
  if (!clearDelegate) return;
  for (auto& child : children)
    if (child) clearDelegate(*child);
}

void HierarchyExtensions::DestroyChildren(platform::Transform& transform) {
  DestroyChildren(transform, [](platform::GameObject& go) { platform::Destroy(&go); });
}

}  // namespace toolkit::timing
