#pragma once
// A screen-overlay canvas: the root of a UI tree, spanning the whole screen in pixels. Its children are laid
// out in canvas units (pixels / ScaleFactor()). Canvases draw and take input in sortingOrder (higher on
// top); a nested canvas belongs to its root canvas unless it overrides the sorting.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/rect.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvases only: draw with their own sortingOrder
  float scaleFactor = 1.0f;      // used when the object has no enabled CanvasScaler

  static void Reflect(TypeBuilder<Canvas>& t);
  void Awake() override;

  // Screen pixels per canvas unit (the scaler's value when present); always positive.
  float ScaleFactor() const;
  // The screen area the canvas covers, in pixels (origin bottom-left).
  platform::Rect PixelRect() const;
  // The canvas's size in canvas units.
  Vector2 Size() const;
  // No ancestor has a Canvas.
  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  // The layout frame of a root canvas: its rectangle is centred on its pivot at the screen's centre.
  UiFrame Frame() const;

  // The outermost canvas above `go` (self included), or null.
  static Canvas* RootCanvasOf(const GameObject& go);
};

}  // namespace platform
