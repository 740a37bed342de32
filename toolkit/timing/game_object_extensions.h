#pragma once
// Clearing everything below a game object that is active in the hierarchy.
namespace platform {
class GameObject;
}

namespace toolkit::timing {

class GameObjectExtensions {
 public:
  // Detaches every active descendant (depth first, parents first) and destroys it, deferred. Inactive
  // descendants and everything below them are left where they are.
  static void DestroyAllChildren(platform::GameObject& go);
};

}  // namespace toolkit::timing
