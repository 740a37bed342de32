#pragma once
// A wall that falls like a drawbridge once both of its holders have dropped. The drops are bound to
// designer-wired events in the level (levers, buttons, deaths).
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"
#include "platform/math/vector.h"

namespace platform {
class Transform;
}

namespace game::destructibles {

class MetalicWallController : public platform::Component {
 public:
  // Level data.
  platform::Ref<platform::Transform> rotatable;
  platform::Vector3 targetRotation;  // local Euler degrees when fallen
  float dropDuration = 1;
  platform::AnimationCurve dropCurve = platform::AnimationCurve::Linear(0, 0, 1, 1);
  float holdersDropDuration = 1;
  platform::Ref<platform::Transform> leftHolder;
  platform::Ref<platform::Transform> rightHolder;
  platform::Vector3 leftHolderDropOffset;
  platform::Vector3 rightHolderDropOffset;
  platform::AnimationCurve holdersDropCurve = platform::AnimationCurve::Linear(0, 0, 1, 1);

  static void Reflect(platform::TypeBuilder<MetalicWallController>& t);

  void DropLeftHolder();
  void DropRightHolder();
  void DropBridge();
  bool IsFallen() const { return _fallen; }

 private:
  void DropHolder(platform::Transform* holder, platform::Vector3 offset, bool& down);
  bool _leftDown = false;
  bool _rightDown = false;
  bool _fallen = false;
};

}  // namespace game::destructibles
