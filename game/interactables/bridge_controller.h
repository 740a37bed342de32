#pragma once
// A bridge that sinks and raises barriers while a room is being fought, and comes back when it is cleared.
// Blocking kills every living enemy standing on it, each once. Each block sinks by pushDownForce from
// wherever the bridge is; opening always returns to the resting height.
#include <vector>

#include "game/interactables/boss_figth_interectable_object.h"
#include "platform/math/vector.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Collider;
class GameObject;
class Transform;
}  // namespace platform

namespace game::capture {
class ColliderListener;
}

namespace game::enemies {
class EnemyController;
}

namespace game::interactables {

class BridgeController : public BossFigthInterectableObject {
 public:
  // Level data.
  bool startBridgeState = true;  // true: passable at the start
  platform::Ref<platform::Transform> movable;
  float moveDownDuration = 0.5f;                                       // seconds
  float pushDownForce = 1;                                             // world units
  std::vector<platform::Ref<platform::GameObject>> collidersToChange;  // barriers, active while blocked
  platform::Ref<platform::Transform> passengersContainer;
  platform::Ref<game::capture::ColliderListener> enterTrigger;

  static void Reflect(platform::TypeBuilder<BridgeController>& t);
  void Start() override;
  void OnDestroy() override;

  void BlockBridge() override;
  void OpenBridge() override;

  // The living enemies on the bridge now, each once.
  std::vector<game::enemies::EnemyController*> Enemies() const;

 private:
  struct Passenger {
    platform::Ref<game::enemies::EnemyController> enemy;
    int colliders = 0;  // an enemy enters with each of its colliders; it leaves with the last
  };
  void OnEnter(platform::Collider& other);
  void OnExit(platform::Collider& other);
  void SetStartState();
  void MoveToY(float y, float duration);
  void SetBarriers(bool active);

  std::vector<Passenger> _enemies;
  platform::TweenHandle _bridgeTween;
  platform::Vector3 _defaultPos;
  bool _hasStartState = false;
  platform::Ref<game::capture::ColliderListener> _subscribedTrigger;
};

}  // namespace game::interactables
