#pragma once
// Pointer queries over the UI of the current engine. The static calls work with or without an EventSystem
// object in the scene; the component exists so scenes can carry one.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/ui/raycast_result.h"

namespace platform {

class EventSystem : public Component {
 public:
  void Awake() override;

  // The mouse pointer is over a raycast-target graphic whose canvas groups all block raycasts.
  static bool IsPointerOverGameObject();
  // The same for the touch with this finger id (false when that finger is not down); a negative id asks
  // about the mouse.
  static bool IsPointerOverGameObject(int fingerId);
  // Every raycast-target graphic under the point, topmost first.
  static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
};

}  // namespace platform
