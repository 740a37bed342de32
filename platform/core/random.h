#pragma once
// The one shared random generator for game code (level layout, coin spills, rotations). The engine's own
// choices never draw from it, so a seeded layout does not drift when the engine changes.
#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {

class Random {
 public:
  static void InitState(uint64_t seed);
  static uint64_t State();
  // Uniform integer in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // Uniform real in [min, max].
  static float Range(float min, float max);
  static float Value();  // [0, 1]
  static Vector3 OnUnitSphere();
  static Vector3 InsideUnitSphere();
  static Vector2 InsideUnitCircle();
  static Quaternion Rotation();

 private:
  static uint64_t Next();
};

}  // namespace platform
