#include "game/enemies/main_enemy_animation_manager.h"

#include "platform/animation/animator.h"
#include "platform/core/random.h"

namespace game::enemies {

void MainEnemyAnimationManager::Reflect(platform::TypeBuilder<MainEnemyAnimationManager>& t) {
  t.Field("mainEnemyAnimator", &MainEnemyAnimationManager::mainEnemyAnimator)
      .Field("talkAnimCount", &MainEnemyAnimationManager::talkAnimCount);
}

void MainEnemyAnimationManager::Update() {
  platform::Animator* a = mainEnemyAnimator.Get();
  if (!a) return;
  if (!(a->GetCurrentAnimatorStateInfo(0).normalizedTime > kRedrawFrom)) return;
  // One animation or none: the modulo below would divide by zero or always pick the same one.
  if (talkAnimCount < 2) return;
  _lastTalkAnim = _curTalkAnim;
  _curTalkAnim = platform::Random::Range(0, talkAnimCount);
  if (_curTalkAnim == _lastTalkAnim) _curTalkAnim = (_curTalkAnim + 1) % talkAnimCount;
  a->SetInteger(kTalkType, _curTalkAnim);
}

}  // namespace game::enemies
