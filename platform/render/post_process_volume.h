#pragma once
// A global post-processing volume: one colour-fringe (chromatic aberration) effect blended in by `weight`.
// With several enabled volumes the strongest wins.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {

class PostProcessVolume : public Component {
 public:
  float weight = 1;           // 0..1; values outside are clamped when read
  float fringeIntensity = 1;  // 0..1 strength of the colour fringe at full weight
  bool isGlobal = true;

  static void Reflect(TypeBuilder<PostProcessVolume>& t);
  // weight * intensity, clamped to 0..1 (0 for NaN).
  float EffectiveFringe() const;
  // The fringe the renderer applies this frame: the strongest of the enabled volumes.
  static float CurrentFringe();
};

}  // namespace platform
