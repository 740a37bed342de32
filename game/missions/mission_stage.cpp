/*
 * Holds one stage's started and complete flags, tells listeners when they change, and passes setup
 * calls to the gameplay objects under the playground. The mission manager drives it:
 * InitGameplayObjects, then StartStage, and it moves on to the next stage when OnStageComplete
 * fires. On a resume the manager calls UpdateObjectsWithStates on the stage before the stored one.
 */
#include "game/missions/mission_stage.h"

#include "game/missions/i_stage_gameplay_object.h"

namespace game::missions {

void MissionStage::Reflect(platform::TypeBuilder<MissionStage>& t) {
  t.Field("onStageStart", &MissionStage::onStageStart)
      .Field("onStageComplete", &MissionStage::onStageComplete)
      .Field("environment", &MissionStage::environment)
      .Field("playground", &MissionStage::playground)
      .Field("checkPoint", &MissionStage::checkPoint)
      .Field("lod", &MissionStage::lod)
      .Field("isStageStarted", &MissionStage::isStageStarted)
      .Field("isStageComplete", &MissionStage::isStageComplete)
      .Operation("StartStage", &MissionStage::StartStage)
      .Operation("CompleteStage", &MissionStage::CompleteStage)
      .Operation("InitGameplayObjects", &MissionStage::InitGameplayObjects)
      .Operation("UpdateObjectsWithStates", &MissionStage::UpdateObjectsWithStates)
      .Operation("EnablePlayground", &MissionStage::EnablePlayground)
      .Operation("DisablePlayground", &MissionStage::DisablePlayground)
      .Operation("EnableEnvir", &MissionStage::EnableEnvir)
      .Operation("DisableEnvir", &MissionStage::DisableEnvir)
      .Operation("EnableLod", &MissionStage::EnableLod)
      .Operation("DisableLod", &MissionStage::DisableLod);
}

void MissionStage::StartStage() {
  gameObject().SetName(kStartedName);
  isStageStarted = true;
  onStageStart.Invoke();
  OnStageStart.Invoke();
}

// Both flags are set before the events go out, so a listener that calls back in here returns at
// the first check. Level-data listeners run before OnStageComplete, on which the manager advances
// the stored index.
void MissionStage::CompleteStage() {
  if (isStageComplete) return;
  isStageStarted = false;
  isStageComplete = true;
  gameObject().SetName(kCompletedName);
  onStageComplete.Invoke();
  OnStageComplete.Invoke();
}

void MissionStage::InitGameplayObjects() {
  platform::Transform* root = playground.Get();
  if (!root) return;
  // Init may activate, deactivate or destroy objects; each is checked again.
  std::vector<platform::Ref<IStageGameplayObject>> objects;
  // Inactive objects must be included: with updateLods on, the manager initialises the next stage
  // while its playground is still switched off.
  for (IStageGameplayObject* o : root->gameObject().GetComponentsInChildren<IStageGameplayObject>(true))
    objects.emplace_back(o);
  for (auto& o : objects)
    if (IStageGameplayObject* object = o.Get()) {
      // The playground is handed over first so that Init can already use it.
      object->SetPlayground(root);
      object->Init();
    }
}

void MissionStage::UpdateObjectsWithStates() {
  platform::Transform* root = playground.Get();
  if (!root) return;
  // Collected as refs because an object's completed state may remove another one; a ref to a
  // destroyed object yields null and is skipped.
  std::vector<platform::Ref<IStageGameplayObject>> objects;
  for (IStageGameplayObject* o : root->gameObject().GetComponentsInChildren<IStageGameplayObject>(true))
    objects.emplace_back(o);
  for (auto& o : objects)
    if (IStageGameplayObject* object = o.Get()) object->EnableCompleteState();
}

platform::Vector3 MissionStage::CheckPointPosition() const {
  const platform::Transform* point = checkPoint.Get();
  // The manager asks IsHaveCheckPoint first, so this origin is not used as a teleport target.
  return point ? point->Position() : platform::Vector3{};
}

void MissionStage::SetPlaygroundActive(bool active) {
  if (platform::Transform* root = playground.Get()) root->gameObject().SetActive(active);
}

}  // namespace game::missions
