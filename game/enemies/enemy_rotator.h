#pragma once
// For an enemy that stands still and keeps looking back and forth: after startDelay it loops wait, turn by
// +rotateAngle, wait, turn back, each turn setting the "Turn" trigger as it starts. The enemy's death ends
// the loop and hides its vision fan; a loop that has not started by then never starts.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Animator;
class GameObject;
}  // namespace platform

namespace game::enemies {

class EnemyController;

class EnemyRotator : public platform::Component {
 public:
  float startDelay = 0;
  float rotateAngle = 180;  // degrees
  float rotateTime = 0.25f;
  float rotateDelay = 0.2f;
  platform::Ref<platform::GameObject> fieldOfView;
  platform::Ref<platform::Animator> enemyAnimator;
  platform::TweenHandle rotateSequence;

  static void Reflect(platform::TypeBuilder<EnemyRotator>& t);
  void Start() override;
  void OnDestroy() override;

  bool IsStopped() const { return _stopped; }

 private:
  void StartLoop();
  void OnEnemyDead();
  void SetTurnTrigger();

  platform::Ref<EnemyController> _enemyController;
  int _deathListener = 0;
  bool _stopped = false;
};

}  // namespace game::enemies
