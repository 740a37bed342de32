#include "game/missions/missions_types.h"

#include "game/effects/effects_types.h"
#include "game/enemies/enemies_types.h"
#include "game/input/input_types.h"
#include "game/missions/enemies_destroy_mission.h"
#include "game/missions/mission_description.h"
#include "game/missions/mission_manager.h"
#include "game/missions/mission_stage.h"
#include "game/missions/money_mission.h"
#include "game/missions/stage_complete_trigger.h"
#include "game/missions/stage_completer.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics_types.h"

namespace game::missions {

void RegisterTypes() {
  game::effects::RegisterTypes();
  game::input::RegisterTypes();
  game::enemies::RegisterTypes();
  platform::RegisterPhysicsTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<MissionDescription>("MissionDescription");
  r.Add<EnemiesDestroyMission>("EnemiesDestroyMission");
  r.Add<MoneyMission>("MoneyMission");
  r.Add<MissionStage>("MissionStage");
  r.Add<MissionManager>("MissionManager");
  r.Add<StageCompleteTrigger>("StageCompleteTrigger");
  r.Add<StageCompleter>("StageCompleter");
}

}  // namespace game::missions
