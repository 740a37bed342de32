/*
 * Makes the mission, goal, stage, tutorial and hint components known to the global type registry
 * by name. The effects, input, enemy and physics types are registered first, then this module's
 * own.
 */
#include "game/missions/missions_types.h"

#include "game/effects/effects_types.h"
#include "game/enemies/enemies_types.h"
#include "game/input/input_types.h"
#include "game/missions/contraction_tutorial.h"
#include "game/missions/enemies_destroy_mission.h"
#include "game/missions/hint_trigger.h"
#include "game/missions/hint_window_base.h"
#include "game/missions/mission_description.h"
#include "game/missions/mission_manager.h"
#include "game/missions/mission_stage.h"
#include "game/missions/money_mission.h"
#include "game/missions/simple_tutorial.h"
#include "game/missions/stage_complete_trigger.h"
#include "game/missions/stage_completer.h"
#include "game/missions/tutorial.h"
#include "game/missions/tutorial_manager.h"
#include "game/missions/tutorial_segment.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics_types.h"

namespace game::missions {

void RegisterTypes() {
  // The function's own address is the key, so a second call returns here and no type is added
  // twice.
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  game::effects::RegisterTypes();
  game::input::RegisterTypes();
  game::enemies::RegisterTypes();
  platform::RegisterPhysicsTypes();
  auto& r = platform::TypeRegistry::Global();
  // The base goal goes in ahead of the goals built on it; MoneyMission's Reflect, for one, names
  // it as its base.
  r.Add<MissionDescription>("MissionDescription");
  r.Add<EnemiesDestroyMission>("EnemiesDestroyMission");
  r.Add<MoneyMission>("MoneyMission");
  r.Add<MissionStage>("MissionStage");
  r.Add<MissionManager>("MissionManager");
  r.Add<StageCompleteTrigger>("StageCompleteTrigger");
  r.Add<StageCompleter>("StageCompleter");
  // Tutorials and hints.
  r.Add<HintWindowBase>("HintWindowBase");
  // Each string is the name under which the registry holds the type, so changing one affects
  // whatever looks the type up by that name.
  r.Add<HintTrigger>("HintTrigger");
  r.Add<TutorialSegment>("TutorialSegment");
  r.Add<TutorialManager>("TutorialManager");
  r.Add<SimpleTutorial>("SimpleTutorial");
  r.Add<Tutorial>("Tutorial");
  r.Add<ContractionTutorial>("ContractionTutorial");
}

}  // namespace game::missions
