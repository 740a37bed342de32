/*
 * Counts snatches down and, on the one that reaches zero, fires OnObjectDestroyed and then
 * completes the current stage. The level data field is itself the running counter.
 */
#include "game/interactables/final_object_base_controller.h"

#include "game/missions/mission_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"

namespace game::interactables {

void FinalObjectBaseController::Reflect(platform::TypeBuilder<FinalObjectBaseController>& t) {
  t.Field("ObjectsToSnatchCount", &FinalObjectBaseController::ObjectsToSnatchCount)
      .Field("OnObjectDestroyed", &FinalObjectBaseController::OnObjectDestroyed)
      .Operation("OnObjectSnatched", &FinalObjectBaseController::OnObjectSnatched);
}

void FinalObjectBaseController::OnObjectSnatched() {
  // Starting from 2, the first call leaves 1 and returns, the second reaches 0 and finishes, and
  // the third stops here. A count set to zero or below therefore never completes the stage.
  if (ObjectsToSnatchCount <= 0) return;
  if (--ObjectsToSnatchCount != 0) return;
  platform::Trace::Emit("FinalObjectDestroyed", {{"object", gameObject().Name()}});
  OnObjectDestroyed.Invoke();
  if (game::missions::MissionManager* mission = game::missions::MissionManager::OfLevel())
    mission->CompleteCurrentStage();
}

}  // namespace game::interactables
