/*
 * Turns an intact destructible into debris through its interface alone, skipping parts that are
 * none.
 */
#include "game/destructibles/i_destructible.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace game::destructibles {

void SwapIntactForDebris(const IDestructible& d) {
  // The intact collider goes first, so the debris shown last does not appear inside it.
  if (platform::Collider* collider = d.MainCollider()) collider->SetEnabled(false);
  if (platform::Rigidbody* body = d.MainPhysicPart()) body->isKinematic = true;
  if (platform::GameObject* intact = d.StaticPartContainer()) intact->SetActive(false);
  if (platform::GameObject* debris = d.PhysicPartContainer()) debris->SetActive(true);
}

}  // namespace game::destructibles
