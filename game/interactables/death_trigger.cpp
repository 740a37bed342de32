/*
 * Reacts to colliders entering the zone by killing a player and destroying a destructible. The two
 * checks are independent, so an object that is both gets both treatments. _destroyed remembers
 * what was already broken here.
 */
#include "game/interactables/death_trigger.h"

#include <algorithm>

#include "game/destructibles/i_destructible.h"
#include "game/player/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/physics/collider.h"

namespace game::interactables {

void DeathTrigger::OnTriggerEnter(platform::Collider& other) {
  platform::GameObject& go = other.gameObject();
  if (auto* player = go.GetComponent<game::player::PlayerController>()) {
    platform::Trace::Emit("PlayerEnteredDeathZone", {{"zone", gameObject().Name()}});
    player->KillPlayer(false);
  }
  auto* destructible = go.GetComponent<game::destructibles::IDestructible>();
  if (!destructible) return;
  auto* object = dynamic_cast<platform::Object*>(destructible);
  // Expired refs go first, which keeps the list from growing with objects long gone.
  std::erase_if(_destroyed, [](const platform::Ref<platform::Object>& r) { return !r; });
  if (std::any_of(_destroyed.begin(), _destroyed.end(), [object](auto& r) { return r.Get() == object; }))
    return;
  // Recorded before DestroyObject, so a further entry raised during that call already finds it
  // listed.
  _destroyed.emplace_back(object);
  destructible->DestroyObject();
}

}  // namespace game::interactables
