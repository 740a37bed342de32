#pragma once
// The layout node of a UI object: where its rectangle sits inside its parent's rectangle. Lengths are canvas
// units (screen pixels divided by the canvas scale factor), y up. The chain of parent RectTransforms ends at
// the root Canvas, which spans the screen. The object's Transform local scale (x, y) scales the rectangle
// about its pivot; Transform rotation is not part of layout or hit tests.
#include <array>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/rect.h"
#include "platform/math/vector.h"

namespace platform {

class Canvas;

// Where a UI node lands on the screen: screen = origin + scale * local.
struct UiFrame {
  Vector2 origin;             // screen pixels of the local origin (the pivot)
  Vector2 scale{1.0f, 1.0f};  // screen pixels per local unit
  Rect rect;                  // own rectangle in local units (relative to the pivot)

  Vector2 ToScreen(Vector2 local) const { return origin + Vector2::Scale(scale, local); }
};

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  // Corners of the anchor rectangle as fractions of the parent's rectangle (0,0 bottom-left, 1,1 top-right).
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  // The point the rectangle is placed and scaled around, as a fraction of its own size.
  Vector2 pivot{0.5f, 0.5f};
  // The pivot's offset from the pivot-weighted point of the anchor rectangle.
  Vector2 anchoredPosition;
  // Size minus the anchor rectangle's size (equals the size when both anchors coincide).
  Vector2 sizeDelta{100.0f, 100.0f};

  static void Reflect(TypeBuilder<RectTransform>& t);

  // Own rectangle relative to the pivot (x = -pivot.x * width), canvas units.
  platform::Rect Rect() const { return Frame().rect; }
  Vector2 Size() const { return Frame().rect.Size(); }
  // Own rectangle in the root canvas's space: canvas units from its bottom-left corner.
  platform::Rect CanvasRect() const;
  // Screen pixels, origin bottom-left: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector2, 4> WorldCorners() const;
  platform::Rect ScreenRect() const;
  // The pivot in screen pixels; setting it moves anchoredPosition.
  Vector2 Position() const { return Frame().origin; }
  void SetPosition(Vector2 screenPoint);
  bool ContainsScreenPoint(Vector2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
  // The screen point in local units (relative to the pivot); false when the node is scaled to nothing.
  bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;

  // Keeps the anchors and changes sizeDelta so the size along `axis` becomes `size`.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Offsets of the lower-left / upper-right corner from the matching anchor corner.
  Vector2 OffsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
  Vector2 OffsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::One() - pivot); }
  void SetOffsetMin(Vector2 offset);
  void SetOffsetMax(Vector2 offset);

  // The nearest ancestor's RectTransform (null at a root canvas or a root object).
  RectTransform* ParentRectTransform() const;
  Canvas* RootCanvas() const;

  UiFrame Frame() const;
  // The frame a child of `go` is laid out in: its RectTransform's, the root canvas's, or (for a plain
  // object) its parent's; the whole screen in pixels at the top.
  static UiFrame FrameOf(const GameObject& go);
  static UiFrame ScreenFrame();

 private:
  UiFrame ParentFrame() const;
};

}  // namespace platform
