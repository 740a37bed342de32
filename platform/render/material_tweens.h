#pragma once
// Tween shortcuts for material properties. Each tween takes the material as its target:
// Tweens::Kill(&material) stops it, and it stops silently once the material is gone (a renderer's own
// instance dies with it). Tween a renderer's Material() to change that renderer only; a SharedMaterial()
// changes every user.
#include <string_view>

#include "platform/math/color.h"
#include "platform/tween/tween.h"

namespace platform {

class Material;

// "_BaseColor" (the material's colour), or the named colour property.
Tween* DoColor(Material& material, Color endValue, float duration);
Tween* DoColor(Material& material, Color endValue, std::string_view property, float duration);
// The alpha of "_BaseColor".
Tween* DoFade(Material& material, float endValue, float duration);
// A named float property (0 at the start when it was never set).
Tween* DoFloat(Material& material, float endValue, std::string_view property, float duration);

}  // namespace platform
