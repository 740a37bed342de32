/*
 * Starts the automatic forward walk of a player that enters and then disables its own object;
 * other colliders leave the trigger armed.
 */
#include "game/player/player_auto_move_activator_trigger.h"

#include "game/player/player_controller.h"
#include "platform/physics/collider.h"

namespace game::player {

void PlayerAutoMoveActivatorTrigger::OnTriggerEnter(platform::Collider& other) {
  PlayerController* player = other.gameObject().GetComponent<PlayerController>();
  if (!player) return;
  player->ActivateAutoForwardMove();
  gameObject().SetActive(false);
}

}  // namespace game::player
