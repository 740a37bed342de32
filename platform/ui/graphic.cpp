/*
 * Gives a graphic its screen rectangle, its faded colour and its pointer hit test. The rectangle
 * comes from the object's own RectTransform or else from the frame around it, while the fade and
 * the raycast blocking come from the canvas groups on the object and its ancestors.
 */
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
  // Two opposite corners are mapped and then sorted per axis, so the rectangle keeps a
  // non-negative size even if the mapping swaps them.
  const Vector2 a = f.ToScreen(f.rect.Position()), b = f.ToScreen(f.rect.Position() + f.rect.Size());
  return platform::Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                std::max(a.y, b.y));
}

Color Graphic::DrawColor() const {
  // A colour alpha of 0.8 under groups that combine to 0.5 draws at 0.4; the stored colour is left
  // unchanged.
  return color.WithAlpha(color.a * CanvasGroup::Effective(gameObject()).alpha);
}

bool Graphic::IsRaycastHit(Vector2 screenPoint) const {
  if (!raycastTarget || !IsActiveAndEnabled()) return false;
  const Canvas* canvas = RootCanvas();
  if (!canvas || canvas->IsWorldSpace()) return false;
  const RectTransform* rt = rectTransform();
  if (!(rt ? rt->ContainsScreenPoint(screenPoint) : ScreenRect().Contains(screenPoint))) return false;
  // Last: it walks every ancestor, and most graphics miss the point anyway.
  return CanvasGroup::Effective(gameObject()).blocksRaycasts;
}

}  // namespace platform
