/*
 * Looks up the game manager and its effect manager anew on each call, so no pointer is kept
 * between calls.
 */
#include "game/enemies/slow_motion.h"

#include "game/flow/game_manager.h"
#include "game/flow/i_effect_manager.h"

namespace game::enemies {

void RequestSlowMo(platform::Vector3 position) {
  game::flow::GameManager* manager = game::flow::GameManager::Instance.Get();
  if (!manager) return;
  if (auto* effects = manager->effectManager.Get())
    effects->ActivateSlowMo(position);
}

}  // namespace game::enemies
