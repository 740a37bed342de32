/*
 * Caches the model's animator at start and reports its position change on every animator move,
 * without applying it.
 */
#include "game/enemies/enemy_animator_event_listener.h"

#include "platform/animation/animator.h"

namespace game::enemies {

void EnemyAnimatorEventListener::Start() {
  _animator.Reset(GetComponent<platform::Animator>());
}

void EnemyAnimatorEventListener::OnAnimatorMove() {
  if (platform::Animator* a = _animator.Get()) OnAnimatorMoveEvent.Invoke(a->DeltaPosition());
}

}  // namespace game::enemies
