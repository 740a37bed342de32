#pragma once
// Breaks its box and pushes the box's debris with the explosion's own force (the multiplier is not used).
#include "game/destructibles/explosion_receiver_base.h"

namespace game::destructibles {

class BoxController;

class BoxExplosionReceiver : public ExplosionReceiverBase {
 public:
  platform::Ref<BoxController> box;  // level data

  static void Reflect(platform::TypeBuilder<BoxExplosionReceiver>& t);

  void ReactToExplosion(const ExplosionData& explosionData) override;
};

}  // namespace game::destructibles
