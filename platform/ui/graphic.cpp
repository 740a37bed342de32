#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

Canvas* Graphic::RootCanvas() const {
  return Canvas::RootCanvasOf(gameObject());
}

platform::Rect Graphic::ScreenRect() const {
  if (const RectTransform* rt = rectTransform()) return rt->ScreenRect();
  // No layout node of its own: it fills the frame it sits in.
  const UiFrame f = RectTransform::FrameOf(gameObject());
  const Vector2 a = f.ToScreen(f.rect.Position()), b = f.ToScreen(f.rect.Position() + f.rect.Size());
  return platform::Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                std::max(a.y, b.y));
}

Color Graphic::DrawColor() const {
  return color.WithAlpha(color.a * CanvasGroup::Effective(gameObject()).alpha);
}

bool Graphic::IsRaycastHit(Vector2 screenPoint) const {
  const Canvas* canvas = RootCanvas();
  if (!raycastTarget || !IsActiveAndEnabled() || !canvas || canvas->IsWorldSpace()) return false;
  if (!CanvasGroup::Effective(gameObject()).blocksRaycasts) return false;
  if (const RectTransform* rt = rectTransform()) return rt->ContainsScreenPoint(screenPoint);
  return ScreenRect().Contains(screenPoint);
}

}  // namespace platform
