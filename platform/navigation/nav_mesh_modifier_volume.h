#pragma once
// Marks the floor inside a box (in this object's space) with a named navigation area, e.g. "Road", when
// the surface above it builds. "Not Walkable" cuts the floor out.
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {

struct NavMeshAreaVolume;

class NavMeshModifierVolume : public Component {
 public:
  Vector3 size{4, 3, 4};
  Vector3 center{0, 1, 0};
  std::string area = "Walkable";

  static void Reflect(TypeBuilder<NavMeshModifierVolume>& t);
  // Defines the area name early, so that game code can look its id up from its own creation hooks.
  void Awake() override;

  // The area id this volume marks (an unknown name is added to the area table).
  int AreaId() const;
  // The volume in world space.
  NavMeshAreaVolume WorldVolume() const;
};

}  // namespace platform
