#include "game/economy/money_bag.h"

#include "game/player/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"

namespace game::economy {

void MoneyBag::Reflect(platform::TypeBuilder<MoneyBag>& t) {
  t.Field("collectEffect", &MoneyBag::collectEffect);
}

void MoneyBag::OnTriggerEnter(platform::Collider& other) {
  // Two colliders of the player can enter in one step; the bag is gone after the first.
  if (!gameObject().ActiveInHierarchy()) return;
  if (!other.gameObject().GetComponent<game::player::PlayerController>()) return;
  if (platform::ParticleSystem* effect = collectEffect.Get()) {
    effect->transform().SetParent(nullptr, true);
    effect->Play(true);
  }
  platform::Trace::Emit("MoneyBagCollected", {{"bag", gameObject().Name()}});
  OnCollect.Invoke();
  gameObject().SetActive(false);
}

}  // namespace game::economy
