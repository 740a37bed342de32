#pragma once
// What an enemy sees: a fan of rays in front of it, reported every frame and drawn as a translucent cone.
#include <vector>

#include "platform/core/event.h"
#include "platform/math/color.h"

namespace platform {
class Transform;
}

namespace game::enemies {

class ILocateTargetController {
 public:
  virtual ~ILocateTargetController() = default;
  virtual void DisableVisionRenderer() = 0;
  virtual void ChangeColor(platform::Color color) = 0;
  virtual void GenerateMesh() = 0;
  // Casts the rays, turned with `rotatable`, and returns the transforms hit, in ray order (one per ray).
  virtual std::vector<platform::Transform*> GetRaycastsResult(platform::Transform& rotatable) = 0;
  virtual platform::Event<const std::vector<platform::Transform*>&>& OnRaycastsResultUpdate() = 0;
  virtual float GetRayAngle() const = 0;
};

}  // namespace game::enemies
