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
      .Field("preserveAspect", &Image::preserveAspect);
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || spriteSize.x <= 0.0f || spriteSize.y <= 0.0f) return;
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = spriteSize;
}

float Image::ClampedFillAmount() const {
  return std::isfinite(fillAmount) ? mathf::Clamp01(fillAmount) : 0.0f;
}

platform::Rect Image::DrawRect() const {
  const RectTransform* rt = rectTransform();
  const platform::Rect r = rt ? rt->Rect() : platform::Rect();
  if (!preserveAspect || spriteSize.x <= 0.0f || spriteSize.y <= 0.0f || r.width <= 0.0f || r.height <= 0.0f)
    return r;
  const float spriteRatio = spriteSize.x / spriteSize.y;
  Vector2 size(r.width, r.height);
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
