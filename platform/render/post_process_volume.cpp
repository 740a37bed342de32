/*
 * Reduces the volumes in the scene to a single fringe strength by taking the maximum, not the sum:
 * volumes giving 0.4 and 0.3 yield 0.4. Nothing is cached, so each call searches again.
 */
#include "platform/render/post_process_volume.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/math/mathf.h"

namespace platform {

void PostProcessVolume::Reflect(TypeBuilder<PostProcessVolume>& t) {
  t.Field("weight", &PostProcessVolume::weight)
      .Field("fringeIntensity", &PostProcessVolume::fringeIntensity)
      .Field("isGlobal", &PostProcessVolume::isGlobal);
}

float PostProcessVolume::EffectiveFringe() const {
  float v = mathf::Clamp01(weight) * mathf::Clamp01(fringeIntensity);
  // NaN is the only value unequal to itself.
  return v == v ? v : 0.0f;
}

float PostProcessVolume::CurrentFringe() {
  Engine* engine = Engine::TryGet();
  if (!engine) return 0;
  float best = 0;
  for (PostProcessVolume* v : engine->FindObjectsOfType<PostProcessVolume>())
    if (v->Enabled() && v->isGlobal) best = std::max(best, v->EffectiveFringe());
  return best;
}

}  // namespace platform
