#pragma once
// A shared material recoloured along a gradient by the level index.
#include "platform/core/field_codec.h"
#include "platform/math/gradient.h"

namespace platform {
class Material;
}

namespace game::level {

struct GradientMaterialPair {
  platform::Gradient gradient;
  platform::Material* material = nullptr;  // shared: every renderer that uses it changes

  static void Reflect(platform::StructBuilder<GradientMaterialPair>& b);
  // Sets the material's "_BaseColor" to the gradient's colour at `value` (0..1).
  void SetMaterialColor(float value) const;
};

// Where a level sits along the gradients: offset + (level mod loopCount) / loopCount; a negative level
// wraps like a positive one. `loopCount` must be > 0.
float GradientPosition(int level, int loopCount, float offset);

}  // namespace game::level
