#pragma once
// Base of everything a canvas draws (images, labels). A graphic marked as a raycast target is what pointers
// hit: it blocks what lies below it and can trigger the nearest Button above it in the hierarchy.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/math/rect.h"

namespace platform {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  static void Reflect(TypeBuilder<Graphic>& t);

  RectTransform* rectTransform() const;
  // The root canvas this graphic draws on, or null (then it is neither drawn nor hit).
  Canvas* RootCanvas() const;
  // Screen pixels covered by the graphic's rectangle.
  platform::Rect ScreenRect() const;
  // The colour as drawn: alpha multiplied by the canvas groups above.
  Color DrawColor() const;
  // Whether a pointer at `screenPoint` would hit this graphic if nothing were on top of it.
  bool IsRaycastHit(Vector2 screenPoint) const;

 protected:
  Graphic() = default;
};

}  // namespace platform
