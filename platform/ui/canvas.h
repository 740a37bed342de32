#pragma once
// A screen-overlay canvas: the root of a UI tree, spanning the whole screen in pixels. Its children are laid
// out in canvas units (pixels / ScaleFactor()). Canvases draw and take input in sortingOrder (higher on
// top); a nested canvas belongs to its root canvas unless it overrides the sorting.
//
// A root canvas with renderMode WorldSpace is a flat panel in the 3D world instead (labels above the
// ground): its RectTransform's sizeDelta is its size in canvas units, centred on its pivot at the object's
// position, x right and y up in the object's xy plane; the object's scale sets world units per canvas unit
// (0.01 makes 100 units one metre). It is seen through the main camera, draws before every screen canvas
// and takes no pointer input. Content: {"type": "Canvas", "renderMode": "WorldSpace"}.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/rect.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Canvas final : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvases only: draw with their own sortingOrder
  float scaleFactor = 1.0f;      // used when the object has no enabled CanvasScaler

  static void Reflect(TypeBuilder<Canvas>& t);
  void Awake() override;

  // A root canvas in the world (a nested canvas follows its root).
  bool IsWorldSpace() const;
  // Screen pixels per canvas unit (the scaler's value when present; 1 in the world); always positive.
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

template <>
struct EnumNames<Canvas::RenderMode> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names = {"ScreenSpaceOverlay", "WorldSpace"};
    return &names;
  }
};

}  // namespace platform
