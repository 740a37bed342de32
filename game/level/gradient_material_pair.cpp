#include "game/level/gradient_material_pair.h"

#include "platform/render/material.h"

namespace game::level {

void GradientMaterialPair::Reflect(platform::StructBuilder<GradientMaterialPair>& b) {
  b.Field("gradient", &GradientMaterialPair::gradient).Field("material", &GradientMaterialPair::material);
}

void GradientMaterialPair::SetMaterialColor(float value) const {
  if (material) material->SetColor("_BaseColor", gradient.Evaluate(value));
}

}  // namespace game::level
