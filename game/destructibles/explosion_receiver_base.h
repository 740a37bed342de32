#pragma once
// The common part of every explosion receiver: it may switch its own object off at its first reaction, so
// that later explosions no longer find it. Concrete receivers call ExplosionReceiverBase::ReactToExplosion
// first, then react. The creation hook (Awake) is free for subclasses that look something up once.
#include "game/destructibles/i_explosion_receiver.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::destructibles {

class ExplosionReceiverBase : public platform::Component, public IExplosionReceiver {
 public:
  bool disableAfterFirstReceive = false;  // level data
  float explosionMultiplier = 1;          // level data

  static void Reflect(platform::TypeBuilder<ExplosionReceiverBase>& t);

  float ExplosionMultiplier() const override { return explosionMultiplier; }
  // Sets the own object active unless disableAfterFirstReceive (an active object stays as it is).
  void ReactToExplosion(const ExplosionData& explosionData) override = 0;
};

}  // namespace game::destructibles
