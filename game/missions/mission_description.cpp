/*
 * Keeps a mission's count, turns it into progress and stars, and stores it in the preferences.
 * Init() loads the stored count, UpdateProgress() changes only memory, and SaveProgress() writes
 * it back, so counts since the last save are lost if it is not called.
 */
#include "game/missions/mission_description.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace game::missions {

void MissionDescription::Reflect(platform::TypeBuilder<MissionDescription>& t) {
  t.Field("missionStars", &MissionDescription::missionStars)
      .Field("missionSprite", &MissionDescription::missionSprite)
      .Field("missionScreenPrefab", &MissionDescription::missionScreenPrefab)
      .Field("missionFramePrefab", &MissionDescription::missionFramePrefab)
      .Field("missionKey", &MissionDescription::missionKey)
      .Field("missionTargetValue", &MissionDescription::missionTargetValue)
      .Field("currentMissionValue", &MissionDescription::currentMissionValue)
      .Field("numberOfStarsReceived", &MissionDescription::numberOfStarsReceived)
      .Operation("UpdateProgress", &MissionDescription::UpdateProgress)
      .Operation("SaveProgress", &MissionDescription::SaveProgress)
      .Operation("ResetMission", &MissionDescription::ResetMission);
}

void MissionDescription::Init() {
  currentMissionValue = SavedMissionValue();
  // The flag keeps repeated Init() calls from logging the same error again.
  if (missionTargetValue <= 0 && !_reportedTarget) {
    _reportedTarget = true;
    platform::Log::Error("MissionDescription on '" + gameObject().Name() + "': field missionTargetValue is " +
                         std::to_string(missionTargetValue) + ", not above 0; progress counts as 0");
  }
}

void MissionDescription::UpdateProgress() {
  ++currentMissionValue;
  // Stars are recomputed before the event, so listeners read values that match the new count.
  numberOfStarsReceived = CountStars();
  OnProgressChanged.Invoke();
}

void MissionDescription::SaveProgress() {
  SetSavedMissionValue(currentMissionValue);
}

void MissionDescription::ResetMission() {
  SetSavedMissionValue(0);
}

float MissionDescription::MissionProgress() const {
  if (missionTargetValue <= 0) return 0;
  // Cast first, as integer division would drop the fraction: 3 of 4 gives 0.75, not 0.
  return static_cast<float>(currentMissionValue) / static_cast<float>(missionTargetValue);
}

int MissionDescription::CountStars() const {
  const float progress = MissionProgress();
  int stars = 0;
  // Each star is tested by itself, so their order does not matter. At progress 0.75, minimums of
  // 0.3, 0.6 and 1.0 give two stars.
  for (const MissionStar& star : missionStars)
    if (star.minimumProgressValueToGet <= progress) ++stars;
  return stars;
}

int MissionDescription::SavedMissionValue() const {
  // A key that was never stored reads as 0, so a new mission starts from nothing.
  return platform::Prefs::GetInt(missionKey, 0);
}

void MissionDescription::SetSavedMissionValue(int value) {
  platform::Prefs::SetInt(missionKey, value);
}

}  // namespace game::missions
