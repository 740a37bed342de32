/*
 * Delivers one explosion in two passes: it first collects the receivers from a physics query, then
 * calls each one that still exists. Keeping the passes apart means that reactions cannot change
 * who is on the list, only whether an entry is still alive when its turn comes.
 */
#include "game/destructibles/explosion_dispatch.h"

#include <string>
#include <vector>

#include "game/destructibles/i_explosion_receiver.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace game::destructibles {

int ExplosionDispatch::Run(const ExplosionData& explosionData, int receiverLayer,
                           std::string_view creatorName) {
  const std::vector<platform::Collider*> colliders = platform::Physics::OverlapSphere(
      explosionData.WorldExplosionPoint, explosionData.ExplosionRadius, receiverLayer);

  // Weak handles: a nested explosion may tear down objects of this list while it is walked.
  std::vector<platform::Ref<IExplosionReceiver>> receivers;
  receivers.reserve(colliders.size());
  for (platform::Collider* collider : colliders) {
    if (!collider) continue;
    if (auto* receiver = collider->gameObject().GetComponent<IExplosionReceiver>())
      receivers.emplace_back(receiver);
  }

  // Counted before anyone reacts: if three receivers are listed and the first reaction destroys
  // the third, the result is still 3 though two reacted.
  const int reached = static_cast<int>(receivers.size());
  if (platform::Trace::Enabled())
    platform::Trace::Emit("Explosion", {{"object", std::string(creatorName)},
                                        {"position", explosionData.WorldExplosionPoint},
                                        {"radius", explosionData.ExplosionRadius},
                                        {"receivers", reached}});

  // Each handle is resolved only at its turn, so a receiver destroyed earlier in the walk is
  // skipped.
  for (auto& receiver : receivers)
    if (IExplosionReceiver* r = receiver.Get()) r->ReactToExplosion(explosionData);
  return reached;
}

}  // namespace game::destructibles
