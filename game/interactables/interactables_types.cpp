/*
 * Adds this module's components to the global type registry, after the types of the modules they
 * build on. A check keyed on the function's own address comes first, so a repeated call does no
 * work. The capture, economy, enemies, camera and missions modules are then registered, and the
 * level mechanisms follow one by one.
 */
#include "game/interactables/interactables_types.h"

#include "game/camera/camera_types.h"
#include "game/capture/capture_types.h"
#include "game/economy/economy_types.h"
#include "game/enemies/enemies_types.h"
#include "game/interactables/boss_figth_interectable_object.h"
#include "game/interactables/bridge_controller.h"
#include "game/interactables/button_controller.h"
#include "game/interactables/chest_controller.h"
#include "game/interactables/death_trigger.h"
#include "game/interactables/elevator_controller.h"
#include "game/interactables/final_object_base_controller.h"
#include "game/interactables/finish_chunk_controller.h"
#include "game/interactables/finish_door_controller.h"
#include "game/interactables/finish_puzzle_controller.h"
#include "game/interactables/key_card_controller.h"
#include "game/interactables/lever_controller.h"
#include "game/interactables/levers_hub_controller.h"
#include "game/interactables/rotate.h"
#include "game/interactables/simple_teleport.h"
#include "game/missions/missions_types.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace game::interactables {

void RegisterTypes() {
  if (!platform::TypeRegistry::FirstRegistration(&RegisterTypes)) return;
  // The check above stands ahead of these nested calls, so a second call skips them too.
  // LeverController reflects game::capture::SnatchObjectBase as its base, which is one reason the
  // capture module belongs before it.
  game::capture::RegisterTypes();
  game::economy::RegisterTypes();
  game::enemies::RegisterTypes();
  game::camera::RegisterTypes();
  game::missions::RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  // The string is the name the type is registered under. Each one here is spelled exactly like its
  // class, odd spellings included, so renaming a class does not change it by itself.
  r.Add<LeverController>("LeverController");
  r.Add<LeversHubController>("LeversHubController");
  r.Add<ButtonController>("ButtonController");
  r.Add<ChestController>("ChestController");
  r.Add<SimpleTeleport>("SimpleTeleport");
  r.Add<DeathTrigger>("DeathTrigger");
  r.Add<Rotate>("Rotate");
  r.Add<KeyCardController>("KeyCardController");
  r.Add<FinishDoorController>("FinishDoorController");
  r.Add<FinishChunkController>("FinishChunkController");
  r.Add<FinishPuzzleController>("FinishPuzzleController");
  r.Add<FinalObjectBaseController>("FinalObjectBaseController");
  r.Add<BossFigthInterectableObject>("BossFigthInterectableObject");
  r.Add<BridgeController>("BridgeController");
  r.Add<ElevatorController>("ElevatorController");
}

}  // namespace game::interactables
