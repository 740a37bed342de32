#pragma once
// The layout node of a UI object: where its rectangle sits inside its parent's rectangle. Lengths are canvas
// units (screen pixels divided by the canvas scale factor), y up. The chain of parent RectTransforms ends at
// the root Canvas, which spans the screen. The object's Transform local scale (x, y) scales the rectangle
// about its pivot and its local rotation about z turns it counter-clockwise about the pivot (children turn
// with it; under a non-uniform scale the turn is applied after the scale). Hit tests follow the turned
// rectangle; ScreenRect() is the box around it. On a world-space canvas "screen" positions are the canvas
// plane's units (see Canvas).
#include <array>
#include <cmath>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/rect.h"
#include "platform/math/vector.h"

namespace platform {

class Canvas;

// Where a UI node lands on the screen: screen = origin + rotate(rotation, scale * local).
struct UiFrame {
  Vector2 origin;             // screen pixels of the local origin (the pivot)
  Vector2 scale{1.0f, 1.0f};  // screen pixels per local unit
  float rotation = 0.0f;      // radians, counter-clockwise
  Rect rect;                  // own rectangle in local units (relative to the pivot)
  bool world = false;         // on a world-space canvas: positions are in the canvas plane

  Vector2 ToScreen(Vector2 local) const {
    const Vector2 s = Vector2::Scale(scale, local);
    if (rotation == 0.0f) return origin + s;
    const float c = std::cos(rotation), n = std::sin(rotation);
    return origin + Vector2(c * s.x - n * s.y, n * s.x + c * s.y);
  }
  // The inverse of ToScreen; false when the frame is scaled to nothing.
  bool ToLocal(Vector2 screen, Vector2& local) const {
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    Vector2 d = screen - origin;
    if (rotation != 0.0f) {
      const float c = std::cos(rotation), n = std::sin(rotation);
      d = Vector2(c * d.x + n * d.y, -n * d.x + c * d.y);
    }
    local = Vector2(d.x / scale.x, d.y / scale.y);
    return true;
  }
};

class RectTransform final : public Component {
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
  bool ContainsScreenPoint(Vector2 screenPoint) const;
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

  // While one is open, each object's frame is worked out once and remembered: for a pointer test, which
  // reads the frames of many siblings and their shared parents and changes nothing. Scopes nest.
  class FrameMemoScope {
   public:
    FrameMemoScope();
    ~FrameMemoScope();
    FrameMemoScope(const FrameMemoScope&) = delete;
    FrameMemoScope& operator=(const FrameMemoScope&) = delete;
  };

 private:
  UiFrame ComputeFrame() const;
  UiFrame ParentFrame() const;
};

}  // namespace platform
