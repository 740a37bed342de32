#pragma once
// The finish elevator that ends a level. Once enabled (at once with isOpenByDefault, or by a finish puzzle)
// its door opens; the player who then steps in stops, the door closes behind them and the elevator lifts
// them out, and the level is won. A disabled finish ignores the player, and a finish handles one player
// once.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/quaternion.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Collider;
class GameObject;
class Transform;
}  // namespace platform

namespace game::capture {
class ColliderListener;
}

namespace game::interactables {

class FinishChunkController : public platform::Component {
 public:
  // Level data.
  bool isOpenByDefault = false;
  platform::Ref<game::capture::ColliderListener> finishTrigger;
  platform::Ref<platform::GameObject> activationStuff;  // shown while the finish is enabled
  platform::Ref<platform::Transform> playerContainer;   // carries the player on the elevator
  platform::Ref<platform::Transform> elevator;
  float elevatorMoveDuration = 1;  // seconds
  float elevatorUpValue = 5;       // world units
  platform::Ref<platform::Transform> door;
  float doorOpenDuration = 0.5f;      // seconds
  float doorCloseDuration = 0.5f;     // seconds
  float doorOpenAngleMultiplier = 1;  // degrees added to the door's local x angle

  static void Reflect(platform::TypeBuilder<FinishChunkController>& t);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void EnableFinish();
  void DisableFinish();

  bool IsEnabled() const { return _isEnabled; }
  bool IsFinished() const { return _isFinished; }

 private:
  void OnFinishEnter(platform::Collider& other);
  void CloseDoorAndLift();

  platform::Ref<game::capture::ColliderListener> _subscribedTrigger;
  platform::Quaternion _doorClosedRotation;  // the door's local rotation at creation
  bool _isEnabled = false;
  bool _isFinished = false;
  platform::TweenHandle _doorTween;
};

}  // namespace game::interactables
