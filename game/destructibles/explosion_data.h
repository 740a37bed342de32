#pragma once
// One explosion, made once and shared read-only by every receiver it reaches; nothing keeps it afterwards.
#include "platform/math/vector.h"

namespace game::destructibles {

struct ExplosionData {
  platform::Vector3 WorldExplosionPoint;  // the creator's world position
  float ExplosionForce = 0;               // strength handed to the radial explosion force
  float ExplosionRadius = 0;              // gathering radius, and the fall-off radius of the force
};

}  // namespace game::destructibles
