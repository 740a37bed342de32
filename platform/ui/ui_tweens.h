#pragma once
// Tween shortcuts for UI values. Each tween takes the component as its target: destroying its object stops
// the tween silently, and Tweens::Kill(&component) stops it.
#include "platform/math/vector.h"
#include "platform/tween/tween.h"

namespace platform {

class CanvasGroup;
class Graphic;
class RectTransform;

// anchoredPosition, in canvas units.
Tween* DoAnchorPos(RectTransform& rectTransform, Vector2 endValue, float duration);
// One coordinate; the other is read afresh at every update, so the two axes combine.
Tween* DoAnchorPosX(RectTransform& rectTransform, float endValue, float duration);
Tween* DoAnchorPosY(RectTransform& rectTransform, float endValue, float duration);
// The group's alpha.
Tween* DoFade(CanvasGroup& group, float endValue, float duration);
// The graphic's colour alpha / whole colour.
Tween* DoFade(Graphic& graphic, float endValue, float duration);
Tween* DoColor(Graphic& graphic, Color endValue, float duration);

}  // namespace platform
