/*
 * Turns the scaler's settings and the current screen size into one scale factor. Constant mode
 * returns the set value; the other mode divides the screen by the reference resolution and picks
 * or blends the two ratios.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/input/screen.h"
#include "platform/math/mathf.h"

namespace platform {

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFactor() const {
  auto fallback = [this](const char* what) {
    // The flag is not reset here, so a setting that stays broken does not log at every call.
    if (!reported_) {
      reported_ = true;
      Log::Error("CanvasScaler on '" + gameObject().Name() + "': " + what + "; using scale 1");
    }
    return 1.0f;
  };
  if (uiScaleMode == ScaleMode::ConstantPixelSize) {
    if (!std::isfinite(scaleFactor) || scaleFactor <= 0.0f) return fallback("scaleFactor must be positive");
    return scaleFactor;
  }
  const Vector2 ref = referenceResolution;
  if (!std::isfinite(ref.x) || !std::isfinite(ref.y) || ref.x <= 0.0f || ref.y <= 0.0f)
    return fallback("referenceResolution must be positive");
  const float w = static_cast<float>(Screen::Width()) / ref.x;
  const float h = static_cast<float>(Screen::Height()) / ref.y;
  switch (screenMatchMode) {
    // The smaller ratio keeps the whole reference area on screen: 1600 by 600 against 800 by 600
    // gives 2 and 1, so the scale is 1.
    case ScreenMatchMode::Expand:
      return std::min(w, h);
    case ScreenMatchMode::Shrink:
      return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  const float match = std::isfinite(matchWidthOrHeight) ? mathf::Clamp01(matchWidthOrHeight) : 0.0f;
  // Blending logarithms makes the midpoint a geometric mean: ratios 2 and 0.5 at match 0.5 have
  // logs 1 and -1, which blend to 0 and give scale 1, where a plain average would give 1.25.
  return std::exp2(mathf::LerpUnclamped(std::log2(w), std::log2(h), match));
}

}  // namespace platform
