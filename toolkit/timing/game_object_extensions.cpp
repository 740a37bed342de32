/*
 * Gathers the active subtree into a list first, then detaches and destroys it, so reparenting
 * cannot disturb the walk.
 */
#include "toolkit/timing/game_object_extensions.h"

#include <vector>

#include "platform/core/engine.h"

namespace toolkit::timing {

namespace {
void GatherActive(platform::Transform& t, std::vector<platform::Ref<platform::Transform>>& out) {
  if (!t.gameObject().ActiveInHierarchy()) return;
  out.emplace_back(&t);
  for (platform::Transform* child : t.Children()) GatherActive(*child, out);
}
}  // namespace

void GameObjectExtensions::DestroyAllChildren(platform::GameObject& go) {
  std::vector<platform::Ref<platform::Transform>> gathered;
  GatherActive(go.transform(), gathered);
  for (auto& t : gathered) {
    // The root is gathered too, so it is skipped here, as is an entry whose transform has gone
    // meanwhile.
    if (!t || t.Get() == &go.transform()) continue;
    t->SetParent(nullptr, true);
    platform::Destroy(&t->gameObject());
  }
}

}  // namespace toolkit::timing
