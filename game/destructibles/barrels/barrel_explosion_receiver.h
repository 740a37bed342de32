#pragma once
// Sets off its barrel and pushes the barrel's debris with the explosion's record. It always switches its own
// object off, whatever disableAfterFirstReceive says, so it reacts at most once per barrel; a barrel reached
// while held therefore cannot be set off by a later explosion (it still can by an impact once thrown).
#include "game/destructibles/explosion_receiver_base.h"

namespace game::destructibles {

class BarrelController;

class BarrelExplosionReceiver : public ExplosionReceiverBase {
 public:
  platform::Ref<BarrelController> barrel;  // level data

  static void Reflect(platform::TypeBuilder<BarrelExplosionReceiver>& t);

  void ReactToExplosion(const ExplosionData& explosionData) override;
};

}  // namespace game::destructibles
