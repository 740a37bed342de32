#pragma once
// Breaks the destructible it belongs to and throws the debris from the blast.
#include "game/destructibles/explosion_receiver_base.h"

namespace game::destructibles {

class IDestructible;

class DestructibleExplosionReceiver : public ExplosionReceiverBase {
 public:
  static void Reflect(platform::TypeBuilder<DestructibleExplosionReceiver>& t);
  void Awake() override;
  void ReactToExplosion(const ExplosionData& explosionData) override;

 private:
  platform::Ref<IDestructible> _destructible;
};

}  // namespace game::destructibles
