#pragma once
// A sprite drawn in its RectTransform: plain, or filled part way (health bars, radial timers).
#include <string>
#include <vector>

#include "platform/ui/graphic.h"

namespace platform {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::string sprite;  // sprite name; empty draws a plain rectangle of `color`
  Vector2 spriteSize;  // the sprite's size in pixels
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom..3 left
  float fillAmount = 1.0f;  // 0..1 (drawn clamped)
  bool fillClockwise = true;
  bool preserveAspect = false;

  static void Reflect(TypeBuilder<Image>& t);

  // Resizes the RectTransform to the sprite's pixel size.
  void SetNativeSize();
  float ClampedFillAmount() const;
  // The part of the local rectangle the sprite covers (letterboxed when preserveAspect is on), local units.
  platform::Rect DrawRect() const;
};

template <>
struct EnumNames<Image::Type> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"Simple", "Filled"};
    return &names;
  }
};
template <>
struct EnumNames<Image::FillMethod> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"Horizontal", "Vertical", "Radial360"};
    return &names;
  }
};

}  // namespace platform
