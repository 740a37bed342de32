/*
 * Fires a hint once when the player's collider is inside the trigger and the level has started,
 * then removes the trigger's object at once or after a delay. Enter and stay events share
 * TryFire(), so a player who was too early is picked up by a later stay event.
 */
#include "game/missions/hint_trigger.h"

#include "game/flow/game_manager.h"
#include "game/player/player_controller.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "toolkit/timing/j_tween.h"

namespace game::missions {

void HintTrigger::Reflect(platform::TypeBuilder<HintTrigger>& t) {
  t.Field("hintText", &HintTrigger::hintText)
      .Field("autoHide", &HintTrigger::autoHide)
      .Field("hideAfter", &HintTrigger::hideAfter)
      .Operation("Destroy", &HintTrigger::Destroy);
}

void HintTrigger::OnTriggerEnter(platform::Collider& other) {
  TryFire(other);
}

void HintTrigger::OnTriggerStay(platform::Collider& other) {
  TryFire(other);
}

void HintTrigger::TryFire(platform::Collider& other) {
  if (_hasFired || !other.gameObject().GetComponent<game::player::PlayerController>()) return;
  // Over the mission's start window a hint would cover its panel: it waits for the level to start.
  if (auto* gm = game::flow::GameManager::Instance.Get(); gm && !gm->IsLevelStarted()) return;
  // Set only after both checks pass, so a refused attempt can be repeated.
  _hasFired = true;
  OnPlayerEnteredInTrigger.Invoke(hintText);
  if (autoHide) {
    toolkit::timing::JTween::DoAfter(
        hideAfter, [this] { Destroy(); }, this);
  } else {
    Destroy();
  }
}

void HintTrigger::Destroy() {
  // The delayed call and the "Destroy" operation may both arrive; only the first has an effect.
  if (_destroyed) return;
  _destroyed = true;
  if (autoHide) OnDestroyEvent.Invoke();
  platform::Destroy(&gameObject());
}

}  // namespace game::missions
