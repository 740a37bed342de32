#pragma once
// Sits on a collider of some object and turns an explosion into that object's own reaction. Called only by
// an explosion dispatch; receivers never call each other, chains happen when a reaction sets off another
// creator.
#include "game/destructibles/explosion_data.h"

namespace game::destructibles {

class IExplosionReceiver {
 public:
  virtual ~IExplosionReceiver() = default;
  // Per-receiver scale on the force; only some receivers apply it.
  virtual float ExplosionMultiplier() const = 0;
  virtual void ReactToExplosion(const ExplosionData& explosionData) = 0;
};

}  // namespace game::destructibles
