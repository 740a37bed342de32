#pragma once
// What an object that can explode exposes. It explodes at most once.
namespace game::destructibles {

class IExplosionCreator {
 public:
  virtual ~IExplosionCreator() = default;
  // Collision impulse (N s) at or above which it explodes on contact.
  virtual float MinImpulseToExplode() const = 0;
  virtual bool IsAlreadyBlownUp() const = 0;
  virtual float ExplosionForce() const = 0;
  // Radius of the explosion record and of the receiver search.
  virtual float ExplosionRadius() const = 0;
  // Layers searched for receivers (bit n = layer n).
  virtual int ReceiverLayer() const = 0;
  // Performs the explosion: gathers the receivers in range and hands each the record.
  virtual void Explode() = 0;
};

}  // namespace game::destructibles
