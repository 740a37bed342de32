/*
 * Works out the sizes and rectangles needed to draw a sprite. DrawRect, SlicedBorder and
 * ClampedFillAmount compute their results from the current fields on each call and store nothing,
 * so a field change shows up at the next read. SetNativeSize is the one that writes outside the
 * image, into the RectTransform.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Base<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("spriteSize", &Image::spriteSize)
      .Field("imageType", &Image::type)  // "type" names the component in content
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  const Vector2 size = NativeSize();
  // Written as !(x > 0) so that a NaN size also leaves the RectTransform untouched.
  if (!rt || !(size.x > 0.0f) || !(size.y > 0.0f)) return;
  // A rectangle's size is its anchor span plus sizeDelta, so the anchors must coincide for
  // sizeDelta to be the whole size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = size;
}

float Image::ClampedFillAmount() const {
  // Infinity gives 0, not a full bar.
  return std::isfinite(fillAmount) ? mathf::Clamp01(fillAmount) : 0.0f;
}

platform::Rect Image::DrawRect() const {
  const RectTransform* rt = rectTransform();
  const platform::Rect r = rt ? rt->Rect() : platform::Rect();
  const Vector2 native = NativeSize();
  if (!preserveAspect || !(native.x > 0.0f) || !(native.y > 0.0f) || r.width <= 0.0f || r.height <= 0.0f)
    return r;
  const float spriteRatio = native.x / native.y;
  Vector2 size(r.width, r.height);
  // A 200x100 rectangle with a square sprite has 2 > 1, so the height stays 100 and the width
  // becomes 100.
  if (r.width / r.height > spriteRatio) {
    size.x = r.height * spriteRatio;
  } else {
    size.y = r.width / spriteRatio;
  }
  // Letterboxed around the pivot's share of the spare room, as the rectangle itself is.
  const Vector2 pivot = rt->pivot;
  return platform::Rect(r.x + (r.width - size.x) * pivot.x, r.y + (r.height - size.y) * pivot.y, size.x,
                        size.y);
}

}  // namespace platform

namespace platform {

Vector4 Image::SlicedBorder(const platform::Rect& r) const {
  if (!sprite) return Vector4();
  const float k =
      std::isfinite(pixelsPerUnitMultiplier) && pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
  Vector4 b = sprite->border * (1.0f / k);
  // Borders wider than the rectangle would cross over: shrink both sides of that axis alike.
  const float w = std::fabs(r.width), h = std::fabs(r.height);
  if (b.x + b.z > w && b.x + b.z > 0) {
    // Left 30 and right 10 in a width of 20 give s = 0.5, so the borders become 15 and 5 and just
    // meet.
    const float s = w / (b.x + b.z);
    b.x *= s;
    b.z *= s;
  }
  if (b.y + b.w > h && b.y + b.w > 0) {
    const float s = h / (b.y + b.w);
    b.y *= s;
    b.w *= s;
  }
  return b;
}

}  // namespace platform
