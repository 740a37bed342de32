#pragma once
// Authoring helper that prepares a debris model: every piece below this object gets a rigid body and a
// "<piece>_collider" child whose box collider wraps the piece's mesh at ColliderScale (slightly smaller
// than the mesh, so neighbouring pieces do not start out pushing each other apart). Run from tools, never
// during play. The box stands in for a convex hull, which our physics has no shape for.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::destructibles {

class ColliderScaler : public platform::Component {
 public:
  static constexpr const char* kColliderSuffix = "_collider";

  float ColliderScale = 0.8f;  // level data: uniform local scale of each collider object
  bool isKinematic = true;     // level data: kinematic setting of the pieces' bodies

  static void Reflect(platform::TypeBuilder<ColliderScaler>& t);

  // Clear(), then a body and a collider object for every descendant.
  void Setup();
  // Removes the bodies of this object and its descendants and every descendant named "..._collider".
  void Clear();
};

}  // namespace game::destructibles
