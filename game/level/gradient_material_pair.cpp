/*
 * Turns a level index into a gradient position and writes the gradient's colour there to a
 * material.
 */
#include "game/level/gradient_material_pair.h"

#include "platform/render/material.h"

namespace game::level {

void GradientMaterialPair::Reflect(platform::StructBuilder<GradientMaterialPair>& b) {
  b.Field("gradient", &GradientMaterialPair::gradient).Field("material", &GradientMaterialPair::material);
}

void GradientMaterialPair::SetMaterialColor(float value) const {
  if (material) material->SetColor("_BaseColor", gradient.Evaluate(value));
}

float GradientPosition(int level, int loopCount, float offset) {
  int r = level % loopCount;
  // The remainder takes the sign of level: -1 % 12 is -1, which becomes 11 and gives 11/12.
  if (r < 0) r += loopCount;
  return offset + static_cast<float>(r) / static_cast<float>(loopCount);
}

}  // namespace game::level
