#pragma once
// A platform that carries the player to a local target position (designer-wired, e.g. from a floor button),
// by default once. During the ride the elevator camera is live and the player rides as the platform's
// child; at the end the gameplay camera returns (autoGameplayCameraSwitch) and the player is always set
// free again, also when the ride is cut short (the completed state, the platform destroyed). One ride at a
// time: a request while one is under way, even in the same frame, is ignored.
#include <functional>

#include "game/missions/i_stage_gameplay_object.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Transform;
}

namespace game::camera {
class CameraActivatorBase;
}

namespace game::capture {
class ColliderListener;
}

namespace game::interactables {

class ElevatorController : public platform::Component, public game::missions::IStageGameplayObject {
 public:
  // Level data.
  platform::EventList<> onMoveStart;
  platform::EventList<> onMoveEnd;
  platform::EventList<> onLoadComplete;
  platform::Ref<game::camera::CameraActivatorBase> elevatorCameraActivator;
  platform::Ref<game::camera::CameraActivatorBase> gamePlayCameraActivator;
  float duration = 1;                // seconds
  platform::Vector3 targetPosition;  // local
  platform::Ref<game::capture::ColliderListener> colliderListener;
  platform::Ref<game::capture::ColliderListener> exitTrigger;
  bool disableToTargetPosMovingAfterFirstToTargetPosMove = true;
  bool disableToDefaultPosMovingAfterFirstToDefaultPosMove = true;
  bool autoGameplayCameraSwitch = true;
  platform::Ref<platform::Transform> playground;  // set by the stage

  static void Reflect(platform::TypeBuilder<ElevatorController>& t);
  void Awake() override;
  void OnDestroy() override;

  void MoveElevatorToTargetPosition();
  void MoveElevatorToDefaultPosition();

  // IStageGameplayObject
  platform::Transform* Playground() const override { return playground.Get(); }
  void SetPlayground(platform::Transform* p) override { playground.Reset(p); }
  void EnableCompleteState() override;
  void Init() override {}
  void Activate() override {}
  void Deactivate() override {}

  bool IsMoving() const { return _isMoving; }
  platform::Vector3 DefaultPosition() const { return _defaultPosition; }

 private:
  void Ride(platform::Vector3 to);
  void TakePlayer();
  void ReleasePlayer();

  platform::TweenHandle _moveTween;
  platform::Vector3 _defaultPosition;
  bool _isMoving = false;
  bool _firstMoveToTargetPosExist = false;
  bool _firstMoveToDefaultPosExist = false;
  platform::Ref<platform::Transform> _passenger;  // the player while riding
};

}  // namespace game::interactables
