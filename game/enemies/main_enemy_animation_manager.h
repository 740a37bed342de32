#pragma once
// Varies the talking animation of a scripted main enemy: from 65 % of the current talking state on, it picks
// a "talk_type" different from the last one, every frame until the controller moves on. With fewer than two
// talking animations there is nothing to choose and the parameter is left alone. Nothing is logged per
// frame.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class Animator;
}

namespace game::enemies {

class MainEnemyAnimationManager : public platform::Component {
 public:
  static constexpr const char* kTalkType = "talk_type";
  static constexpr float kRedrawFrom = 0.65f;

  platform::Ref<platform::Animator> mainEnemyAnimator;  // level data
  int talkAnimCount = 0;                                // level data

  static void Reflect(platform::TypeBuilder<MainEnemyAnimationManager>& t);

  void Update() override;

  int CurrentTalkAnim() const { return _curTalkAnim; }
  int LastTalkAnim() const { return _lastTalkAnim; }

 private:
  int _curTalkAnim = 0;
  int _lastTalkAnim = 0;
};

}  // namespace game::enemies
