/*
 * Builds tweens that change a field of a UI component in place. A whole field goes to the tween by
 * its address, a single part of one through a getter and a setter. The component is set as the
 * tween's target here too, so a caller has no need to chain SetTarget itself.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

Tween* DoAnchorPos(RectTransform& rectTransform, Vector2 endValue, float duration) {
  return Tweens::To(&rectTransform.anchoredPosition, endValue, duration)->SetTarget(&rectTransform);
}

Tween* DoAnchorPosX(RectTransform& rectTransform, float endValue, float duration) {
  RectTransform* rt = &rectTransform;
  return Tweens::To([rt] { return rt->anchoredPosition.x; }, [rt](float x) { rt->anchoredPosition.x = x; },
                    endValue, duration)
      ->SetTarget(rt);
}

Tween* DoAnchorPosY(RectTransform& rectTransform, float endValue, float duration) {
  RectTransform* rt = &rectTransform;
  return Tweens::To([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.y = y; },
                    endValue, duration)
      ->SetTarget(rt);
}

Tween* DoFade(CanvasGroup& group, float endValue, float duration) {
  return Tweens::To(&group.alpha, endValue, duration)->SetTarget(&group);
}

// The setter writes the alpha alone, so a red, green or blue value changed elsewhere during the
// fade is kept.
Tween* DoFade(Graphic& graphic, float endValue, float duration) {
  Graphic* g = &graphic;
  return Tweens::To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, endValue, duration)
      ->SetTarget(g);
}

Tween* DoColor(Graphic& graphic, Color endValue, float duration) {
  return Tweens::To(&graphic.color, endValue, duration)->SetTarget(&graphic);
}

}  // namespace platform
