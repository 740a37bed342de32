/*
 * Asks the current game manager for its player on every call, and returns null while there is no
 * manager.
 */
#include "game/capture/capture_player.h"

#include "game/flow/game_manager.h"
#include "game/player/player_controller.h"

namespace game::capture {

game::player::PlayerController* ScenePlayer() {
  game::flow::GameManager* manager = game::flow::GameManager::Instance.Get();
  return manager ? manager->Player<game::player::PlayerController>() : nullptr;
}

}  // namespace game::capture
