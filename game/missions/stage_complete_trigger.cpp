/*
 * Ends the current mission stage when a collider with a PlayerController enters, and hides the
 * object afterwards. Init() subscribes a reactivation callback to the onStageComplete of the stage
 * then current, and _listenedStage with _listener remember that subscription so that OnDestroy()
 * can take it back. Init() has to run again when the current stage changes, since the subscription
 * stays with the old stage.
 */
#include "game/missions/stage_complete_trigger.h"

#include "game/missions/mission_manager.h"
#include "game/missions/mission_stage.h"
#include "game/player/player_controller.h"
#include "platform/physics/collider.h"

namespace game::missions {

void StageCompleteTrigger::Reflect(platform::TypeBuilder<StageCompleteTrigger>& t) {
  t.Operation("EnableCompleteState", &StageCompleteTrigger::EnableCompleteState)
      .Operation("Activate", &StageCompleteTrigger::Activate)
      .Operation("Deactivate", &StageCompleteTrigger::Deactivate);
}

void StageCompleteTrigger::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().GetComponent<game::player::PlayerController>()) return;
  if (MissionManager* missions = MissionManager::OfLevel()) missions->CompleteCurrentStage();
  gameObject().SetActive(false);
}

void StageCompleteTrigger::Init() {
  MissionManager* missions = MissionManager::OfLevel();
  MissionStage* stage = missions ? missions->CurrentMissionStage() : nullptr;
  // A second Init() on the same stage keeps the one listener instead of adding another.
  if (!stage || _listenedStage.Get() == stage) return;
  OnDestroy();
  // The callback holds a Ref and tests it, so it does nothing once the object is gone.
  platform::Ref<platform::GameObject> self(&gameObject());
  _listener = stage->onStageComplete.AddListener([self] {
    if (platform::GameObject* go = self.Get()) go->SetActive(true);
  });
  _listenedStage.Reset(stage);
}

void StageCompleteTrigger::OnDestroy() {
  if (MissionStage* stage = _listenedStage.Get()) stage->onStageComplete.RemoveListener(_listener);
  _listenedStage.Reset();
  _listener = 0;
}

void StageCompleteTrigger::EnableCompleteState() {
  gameObject().SetActive(false);
}

void StageCompleteTrigger::Activate() {
  gameObject().SetActive(true);
}

}  // namespace game::missions
