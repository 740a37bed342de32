/*
 * Fills the mission panels as they awake, from the level's MissionManager and the current level
 * index. Each panel empties its container and spawns one mark per stage from a template; the frame
 * also keeps its marks and sets their looks from the current stage index. Without a mission the
 * stage count is zero, so no marks appear, while the mission number is still written. Which
 * background the frame shows is left to a call of SetFrameState.
 */
#include "game/ui/mission_panels.h"

#include <algorithm>

#include "game/flow/game_manager.h"
#include "game/missions/mission_description.h"
#include "game/missions/mission_manager.h"
#include "game/ui/hud_widgets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/scene/resources.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "toolkit/timing/game_object_extensions.h"

namespace game::ui {

namespace {
// An empty path is never passed to Load. Each failure is logged with the owner's name and the
// field, then returned as null, on which the callers spawn nothing.
platform::GameObject* LoadTemplate(const std::string& path, const platform::Component& owner,
                                   const char* field) {
  platform::GameObject* tpl = path.empty() ? nullptr : platform::Resources::Load(path);
  if (!tpl)
    platform::Log::Warning(owner.gameObject().Name() + ": field '" + field + "' names no template ('" + path +
                           "')");
  return tpl;
}

int TotalStages() {
  missions::MissionManager* mission = missions::MissionManager::OfLevel();
  return mission ? mission->TotalStages() : 0;
}
}  // namespace

std::string MissionCounterText(int levelIndex) {
  // A damaged store cannot make the number wrap.
  const long long shown = static_cast<long long>(levelIndex) + 1;
  return "mission " + std::to_string(shown);
}

void MissionScreen::Reflect(platform::TypeBuilder<MissionScreen>& t) {
  t.Field("currentMissionCounterText", &MissionScreen::currentMissionCounterText)
      .Field("indicatorPrefab", &MissionScreen::indicatorPrefab)
      .Field("indicatorsContainer", &MissionScreen::indicatorsContainer);
}

void MissionScreen::Awake() {
  if (indicatorsContainer) {
    toolkit::timing::GameObjectExtensions::DestroyAllChildren(indicatorsContainer->gameObject());
    const int stages = TotalStages();
    // The template is looked up only when there are stages, so a level without them logs no
    // warning.
    if (platform::GameObject* tpl =
            stages > 0 ? LoadTemplate(indicatorPrefab, *this, "indicatorPrefab") : nullptr)
      for (int i = 0; i < stages; ++i) platform::Instantiate(*tpl, &indicatorsContainer->transform(), false);
  }
  if (currentMissionCounterText)
    currentMissionCounterText->text = MissionCounterText(flow::GameManager::CurrentLevel());
}

void MissionFrame::Reflect(platform::TypeBuilder<MissionFrame>& t) {
  t.Field("indicatorPrefab", &MissionFrame::indicatorPrefab)
      .Field("indicatorContainer", &MissionFrame::indicatorContainer)
      .Field("missionProgressText", &MissionFrame::missionProgressText)
      .Field("currentMissionCounterText", &MissionFrame::currentMissionCounterText)
      .Field("activeBg", &MissionFrame::activeBg)
      .Field("inActiveBg", &MissionFrame::inActiveBg);
}

// AddIndicators has to run before UpdateIndicators, which works on the list it fills. The progress
// reads like "3/10"; without a mission it is set to an empty string, replacing any text the
// template carried.
void MissionFrame::Awake() {
  missions::MissionManager* manager = missions::MissionManager::OfLevel();
  AddIndicators(manager ? manager->TotalStages() : 0);
  if (missionProgressText) {
    missions::MissionDescription* mission = manager ? manager->Mission() : nullptr;
    missionProgressText->text = mission ? std::to_string(mission->CurrentMissionValue()) + "/" +
                                              std::to_string(mission->MissionTargetValue())
                                        : std::string();
  }
  if (currentMissionCounterText)
    currentMissionCounterText->text = MissionCounterText(flow::GameManager::CurrentLevel());
  UpdateIndicators();
}

void MissionFrame::SetFrameState(bool state) {
  if (activeBg) activeBg->SetActive(state);
  if (inActiveBg) inActiveBg->SetActive(!state);
}

// Clears the list before any early return, so it never keeps marks from an earlier call.
void MissionFrame::AddIndicators(int count) {
  missionStageIndicators.clear();
  if (!indicatorContainer) return;
  toolkit::timing::GameObjectExtensions::DestroyAllChildren(indicatorContainer->gameObject());
  platform::GameObject* tpl = count > 0 ? LoadTemplate(indicatorPrefab, *this, "indicatorPrefab") : nullptr;
  if (!tpl) return;
  for (int i = 0; i < count; ++i) {
    platform::GameObject* copy = platform::Instantiate(*tpl, &indicatorContainer->transform(), false);
    // A copy without the component still takes a slot, so position i in the list stays stage i;
    // UpdateIndicators skips the empty slot.
    missionStageIndicators.emplace_back(copy->GetComponent<MissionStageIndicator>());
  }
}

// With four stages and a current index of 1, mark 0 reads StageComplete, marks 1 to 3 are set to
// StageNotStarted, and mark 1 is then overwritten with StageInProgress. With three stages and an
// index of 3, notPassed is 0 and all three read MissionComplete.
void MissionFrame::UpdateIndicators() {
  missions::MissionManager* manager = missions::MissionManager::OfLevel();
  const int total = manager ? manager->TotalStages() : static_cast<int>(missionStageIndicators.size());
  const int current = missions::MissionManager::CurrentStageIndex();
  const int notPassed = total - current;
  const int held = static_cast<int>(missionStageIndicators.size());
  // Checks the range itself, so the call for the current stage may pass an index that is negative
  // or past the last mark.
  auto set = [&](int i, MissionIndicatorStates state) {
    if (i < 0 || i >= held) return;
    if (MissionStageIndicator* indicator = missionStageIndicators[static_cast<size_t>(i)].Get())
      indicator->UpdateVisual(state);
  };
  // Loops stop at the marks held, so a damaged stored index cannot make them run long.
  const int passedEnd = std::min(current, held);
  if (notPassed != 0) {
    for (int i = 0; i < passedEnd; ++i) set(i, MissionIndicatorStates::StageComplete);
    // Starts at the current stage, not after it, so the StageInProgress call has to follow this
    // loop or its look would be lost. The lower limit of 0 covers a negative index.
    for (int i = std::max(current, 0); i < std::min(total, held); ++i)
      set(i, MissionIndicatorStates::StageNotStarted);
    set(current, MissionIndicatorStates::StageInProgress);
  } else {
    for (int i = 0; i < passedEnd; ++i) set(i, MissionIndicatorStates::MissionComplete);
  }
}

}  // namespace game::ui
