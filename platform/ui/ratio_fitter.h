#pragma once
// Keeps its RectTransform at a width / height ratio. The fit is applied whenever the layout is read, so it
// never lags a screen or parent change; the RectTransform's own fields keep their authored values.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {

class AspectRatioFitter final : public Component {
 public:
  enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1.0f;  // width / height, clamped to 0.001..1000

  static void Reflect(TypeBuilder<AspectRatioFitter>& t);

  // Rewrites the layout values a RectTransform is about to use, given its parent's size in canvas units.
  void Drive(Vector2 parentSize, Vector2& anchorMin, Vector2& anchorMax, Vector2& anchoredPosition,
             Vector2& sizeDelta) const;
};

template <>
struct EnumNames<AspectRatioFitter::AspectMode> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"None", "WidthControlsHeight", "HeightControlsWidth",
                                                   "FitInParent", "EnvelopeParent"};
    return &names;
  }
};

}  // namespace platform
