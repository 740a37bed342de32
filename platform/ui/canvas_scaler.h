#pragma once
// Sets its canvas's scale factor from the screen size, so a layout made for one resolution fits others.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {

class CanvasScaler final : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;  // ConstantPixelSize
  Vector2 referenceResolution{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 = scale by the width ratio, 1 = by the height ratio, in between blends the two logarithmically.
  float matchWidthOrHeight = 0.0f;

  static void Reflect(TypeBuilder<CanvasScaler>& t);

  // Screen pixels per canvas unit for the current screen; positive (a broken setting falls back to 1 with
  // one log line).
  float ScaleFactor() const;

 private:
  mutable bool reported_ = false;
};

template <>
struct EnumNames<CanvasScaler::ScaleMode> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"ConstantPixelSize", "ScaleWithScreenSize"};
    return &names;
  }
};
template <>
struct EnumNames<CanvasScaler::ScreenMatchMode> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"MatchWidthOrHeight", "Expand", "Shrink"};
    return &names;
  }
};

}  // namespace platform
