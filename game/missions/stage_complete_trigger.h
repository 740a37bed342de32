#pragma once
// Completes the current stage when the player walks into its trigger, then switches itself off. It
// switches on again when the stage that was current at its Init() completes.
#include "game/missions/i_stage_gameplay_object.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"

namespace platform {
class Collider;
}

namespace game::missions {

class MissionStage;

class StageCompleteTrigger : public platform::Component, public IStageGameplayObject {
 public:
  static void Reflect(platform::TypeBuilder<StageCompleteTrigger>& t);

  void OnTriggerEnter(platform::Collider& other) override;
  void OnDestroy() override;

  platform::Transform* Playground() const override { return _playground.Get(); }
  void SetPlayground(platform::Transform* playground) override { _playground.Reset(playground); }
  void EnableCompleteState() override;
  void Init() override;
  void Activate() override;
  void Deactivate() override {}

 private:
  platform::Ref<platform::Transform> _playground;
  platform::Ref<MissionStage> _listenedStage;
  int _listener = 0;
};

}  // namespace game::missions
