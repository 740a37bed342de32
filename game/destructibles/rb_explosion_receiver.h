#pragma once
// Flings a set of loose rigid bodies: each is freed (made non-kinematic) and pushed by the radial force,
// scaled by this receiver's explosionMultiplier.
#include <vector>

#include "game/destructibles/explosion_receiver_base.h"

namespace platform {
class Rigidbody;
}

namespace game::destructibles {

class RbExplosionReceiver : public ExplosionReceiverBase {
 public:
  std::vector<platform::Ref<platform::Rigidbody>> rbs;  // level data

  static void Reflect(platform::TypeBuilder<RbExplosionReceiver>& t);

  void ReactToExplosion(const ExplosionData& explosionData) override;
};

}  // namespace game::destructibles
