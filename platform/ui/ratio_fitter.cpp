/*
 * Recomputes layout values so that the resulting rectangle has the wanted ratio. Drive changes its
 * arguments in place; RectTransform::ComputeFrame passes local copies, so the stored fields are
 * not altered. A size is the anchor span plus sizeDelta, and each mode solves that sum for
 * sizeDelta.
 */
#include "platform/ui/ratio_fitter.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace platform {

void AspectRatioFitter::Reflect(TypeBuilder<AspectRatioFitter>& t) {
  t.Field("aspectMode", &AspectRatioFitter::aspectMode).Field("aspectRatio", &AspectRatioFitter::aspectRatio);
}

void AspectRatioFitter::Drive(Vector2 parentSize, Vector2& anchorMin, Vector2& anchorMax,
                              Vector2& anchoredPosition, Vector2& sizeDelta) const {
  // The lower limit also keeps the divisions below away from zero.
  const float ratio = std::isfinite(aspectRatio) ? mathf::Clamp(aspectRatio, 0.001f, 1000.0f) : 1.0f;
  const Vector2 span = Vector2::Scale(parentSize, anchorMax - anchorMin);
  switch (aspectMode) {
    case AspectMode::None:
      return;
    case AspectMode::WidthControlsHeight:
      // A width of 400 - 100 = 300 at ratio 2 needs a height of 150; with a vertical span of 50,
      // sizeDelta.y becomes 100.
      sizeDelta.y = (span.x + sizeDelta.x) / ratio - span.y;
      return;
    case AspectMode::HeightControlsWidth:
      sizeDelta.x = (span.y + sizeDelta.y) * ratio - span.x;
      return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      anchorMin = Vector2::Zero();
      anchorMax = Vector2::One();
      anchoredPosition = Vector2::Zero();
      if (parentSize.x <= 0.0f || parentSize.y <= 0.0f) {
        sizeDelta = Vector2::Zero();
        return;
      }
      const bool parentWider = parentSize.x / parentSize.y > ratio;
      // Fit matches the parent's tighter side, envelope its looser one.
      const bool matchHeight = (aspectMode == AspectMode::FitInParent) == parentWider;
      // In a 400x200 parent at ratio 1, fit gives 200x200 and envelope 400x400.
      const Vector2 size = matchHeight ? Vector2(parentSize.y * ratio, parentSize.y)
                                       : Vector2(parentSize.x, parentSize.x / ratio);
      sizeDelta = size - parentSize;
      return;
    }
  }
}

}  // namespace platform
