#pragma once
// A sprite drawn in its RectTransform: stretched (Simple), nine-sliced (Sliced: the sprite's border keeps its
// size in canvas units while the middle stretches), or filled part way (Filled: bars, radial timers and
// progress rings). Without a sprite it draws a plain rectangle of `color`. Content:
//   {"type": "Image", "sprite": "Shapes/Ring", "imageType": "Filled", "fillMethod": "Radial360",
//    "fillAmount": 0.6, "color": [1, 0.8, 0.2, 1]}
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace platform {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled, Sliced };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  SpriteRef sprite;    // asset path, or "Shapes/<shape>"; none draws a plain rectangle of `color`
  Vector2 spriteSize;  // pixel size used without a sprite (SetNativeSize, preserveAspect)
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom..3 left
  float fillAmount = 1.0f;  // 0..1 (drawn clamped)
  bool fillClockwise = true;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1.0f;  // Sliced: sprite pixels per canvas unit of border

  static void Reflect(TypeBuilder<Image>& t);

  // The sprite's pixel size, or spriteSize without one.
  Vector2 NativeSize() const { return sprite ? sprite->pixelSize : spriteSize; }
  // Resizes the RectTransform to the sprite's pixel size.
  void SetNativeSize();
  float ClampedFillAmount() const;
  // The part of the local rectangle the sprite covers (letterboxed when preserveAspect is on), local units.
  platform::Rect DrawRect() const;
  // Sliced: the border in canvas units (left, bottom, right, top), shrunk evenly where the rectangle is too
  // small for it.
  Vector4 SlicedBorder(const platform::Rect& r) const;
};

template <>
struct EnumNames<Image::Type> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"Simple", "Filled", "Sliced"};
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
