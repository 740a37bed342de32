#pragma once
// One section of a level: its playground (live gameplay objects), its scenery, an optional check point
// where the player stands when the stage is entered and an optional low-detail version shown while the
// stage is not current. Not started -> started (StartStage) -> complete (CompleteStage, final for the
// scene); a stage can be completed without having been started, and only once.
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/event_list.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace game::missions {

class MissionStage : public platform::Component {
 public:
  static constexpr const char* kStartedName = "current stage";
  static constexpr const char* kCompletedName = "stage is complete";

  platform::Event<> OnStageComplete;  // the mission manager subscribes
  platform::Event<> OnStageStart;
  platform::EventList<> onStageStart;               // level data; stage objects add listeners
  platform::EventList<> onStageComplete;            // level data; stage objects add listeners
  platform::Ref<platform::GameObject> environment;  // level data; may be absent
  platform::Ref<platform::Transform> playground;    // level data
  platform::Ref<platform::Transform> checkPoint;    // level data; may be absent
  platform::Ref<platform::GameObject> lod;          // level data; may be absent
  bool isStageStarted = false;
  bool isStageComplete = false;

  static void Reflect(platform::TypeBuilder<MissionStage>& t);

  void StartStage();
  // Ignored once the stage is complete.
  void CompleteStage();
  // Every stage gameplay object below the playground, inactive ones included, gets the playground and Init().
  void InitGameplayObjects();
  // Every stage gameplay object below the playground, inactive ones included, takes its completed state.
  void UpdateObjectsWithStates();
  void EnablePlayground() { SetPlaygroundActive(true); }
  void DisablePlayground() { SetPlaygroundActive(false); }
  void EnableEnvir() { SetActive(environment.Get(), true); }
  void DisableEnvir() { SetActive(environment.Get(), false); }
  void EnableLod() { SetActive(lod.Get(), true); }
  void DisableLod() { SetActive(lod.Get(), false); }

  bool IsHaveCheckPoint() const { return static_cast<bool>(checkPoint); }
  bool IsStageStarted() const { return isStageStarted; }
  bool IsStageComplete() const { return isStageComplete; }
  // The origin when there is no check point.
  platform::Vector3 CheckPointPosition() const;

 private:
  void SetPlaygroundActive(bool active);
  static void SetActive(platform::GameObject* object, bool active) {
    if (object) object->SetActive(active);
  }
};

}  // namespace game::missions
