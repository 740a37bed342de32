#pragma once
// Arrows on the screen's edge that point at off-screen targets (keycards, then the finish door). The
// container sits on an overlay canvas, so arrow positions are screen pixels.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"
#include "platform/math/vector.h"

namespace platform {
class Camera;
class RectTransform;
class Transform;
}  // namespace platform

namespace game::missions {
class MissionStage;
}

namespace game::ui {

class TargetArrowUI;

// Where the arrow of one projected target goes.
struct ArrowPlacement {
  bool visible = false;        // the target is on screen: no arrow
  platform::Vector2 position;  // screen pixels
  float angleDegrees = 0;      // about the screen's z axis, 0 pointing right
  float distanceT = 0;         // 0.02..1: how far the target is from the arrow, for the opacity curve
};

// `projected`: x, y in pixels from the bottom left, z the depth in front of the camera. The arrow sits on the
// edge of the centred rectangle of half-size `bounds` along the direction to the target (mirrored through
// the centre when it is behind the camera). The edge point is q * min(bx/|qx|, by/|qy|), which stays exact
// for targets straight above or below.
ArrowPlacement PlaceArrow(platform::Vector3 projected, platform::Vector2 screenSize,
                          platform::Vector2 bounds);

class OffScreenTargetArrows : public platform::Component {
 public:
  platform::AnimationCurve OpaqueDistanceCurve;
  std::string arrowPrefab;  // template path of one TargetArrowUI
  platform::Ref<platform::RectTransform> arrowContainer;
  bool isUpdate = false;
  float screenBoundOffset = 0.9f;
  platform::Ref<platform::Camera> mainCamera;
  platform::Vector3 screenCentre;
  platform::Vector3 screenBounds;
  std::vector<std::pair<platform::Ref<platform::Transform>, platform::Ref<TargetArrowUI>>> pairs;

  static void Reflect(platform::TypeBuilder<OffScreenTargetArrows>& t);
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // One arrow per target, in order; the arrows then follow their targets every frame.
  void Init(const std::vector<platform::Transform*>& targets);
  // One more arrow, for the door; the keycard arrows stay.
  void StartLocateDoor(platform::Transform* doorTransform);
  void Deactivate() { isUpdate = false; }
  void UpdateArrows();

 private:
  TargetArrowUI* MakeArrow();
  platform::Ref<missions::MissionStage> _stage;
  int _stageListener = 0;
};

}  // namespace game::ui
