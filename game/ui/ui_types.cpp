/*
 * Enters the UI component types into the global type registry, each under a string equal to its
 * class name. The missions' and the economy's registrations run first, so one call here covers all
 * three groups. A repeated call returns before it adds anything, so several callers can ask for
 * the types without agreeing on who goes first.
 */
#include "game/ui/ui_types.h"

#include "game/economy/economy_types.h"
#include "game/missions/missions_types.h"
#include "game/ui/game_windows.h"
#include "game/ui/hud_widgets.h"
#include "game/ui/mission_panels.h"
#include "game/ui/off_screen_target_arrows.h"
#include "game/ui/window_creators.h"
#include "platform/core/type_registry.h"

namespace game::ui {

void RegisterTypes() {
  // The function's own address is the key, so this RegisterTypes and those of the other namespaces
  // each have their own first time.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  game::missions::RegisterTypes();
  game::economy::RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<MissionStageIndicator>("MissionStageIndicator");
  r.Add<KeyCardUI>("KeyCardUI");
  r.Add<TargetArrowUI>("TargetArrowUI");
  r.Add<ComboUIHandler>("ComboUIHandler");
  r.Add<LevelMissionProgressBarManager>("LevelMissionProgressBarManager");
  r.Add<SmartUIScaler>("SmartUIScaler");
  r.Add<ComboTextScaler>("ComboTextScaler");
  r.Add<OffScreenTargetArrows>("OffScreenTargetArrows");
  r.Add<MissionScreen>("MissionScreen");
  r.Add<MissionFrame>("MissionFrame");
  r.Add<StartWindow>("StartWindow");
  r.Add<ScoreWindow>("ScoreWindow");
  r.Add<MissionFrameWindow>("MissionFrameWindow");
  r.Add<VictoryWindow>("VictoryWindow");
  r.Add<GameOverWindow>("GameOverWindow");
  r.Add<MissionStageCompleteWindow>("MissionStageCompleteWindow");
  r.Add<KeyCardWindow>("KeyCardWindow");
  r.Add<HintWindow>("HintWindow");
  r.Add<MissionWindow>("MissionWindow");
  r.Add<TutorialStartWindow>("TutorialStartWindow");
  r.Add<FadeWindow>("FadeWindow");
  r.Add<StartWindowCreator>("StartWindowCreator");
  r.Add<TutorialStartWindowCreator>("TutorialStartWindowCreator");
  r.Add<LevelWindows>("LevelWindows");
}

}  // namespace game::ui
