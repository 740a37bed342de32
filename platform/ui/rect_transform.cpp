/*
 * Resolves anchors, pivot, offsets and local transforms into a UiFrame: a rectangle around the
 * pivot plus its place, scale and turn on screen. Frame asks ParentFrame, which climbs through
 * FrameOf until it meets a root canvas or runs out of parents and uses the screen. The point and
 * rectangle queries all start from Frame, while the setters work back from a wanted result to the
 * stored fields. Frames are computed afresh on each call unless a FrameMemoScope is open, and then
 * all callers share g_frameMemo.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/input/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ratio_fitter.h"

namespace platform {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

UiFrame RectTransform::ScreenFrame() {
  UiFrame f;
  f.rect = platform::Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
  return f;
}

namespace {

// Holds the frames computed while at least one scope is open; depth counts the nested scopes. An
// entry is not refreshed when a field changes, so a layout edited inside a scope may still be read
// with its old frame.
struct FrameMemo {
  int depth = 0;
  std::vector<std::pair<const RectTransform*, UiFrame>> frames;
};
FrameMemo g_frameMemo;

}  // namespace

RectTransform::FrameMemoScope::FrameMemoScope() {
  // Only the outermost scope clears the list, so a nested one keeps the frames already found.
  // Entries left from an earlier scope are dropped here, before they can be matched.
  if (g_frameMemo.depth++ == 0) g_frameMemo.frames.clear();
}

RectTransform::FrameMemoScope::~FrameMemoScope() {
  --g_frameMemo.depth;
}

UiFrame RectTransform::Frame() const {
  if (g_frameMemo.depth == 0) return ComputeFrame();
  for (const auto& [rt, frame] : g_frameMemo.frames)
    if (rt == this) return frame;
  // Computing a frame can add the parents' frames to the same list and move its storage, so the
  // result is held by value and appended afterwards.
  const UiFrame frame = ComputeFrame();
  g_frameMemo.frames.emplace_back(this, frame);
  return frame;
}

// An object with neither a root canvas nor a RectTransform adds nothing of its own: its children
// are laid out against the nearest ancestor that has one.
UiFrame RectTransform::FrameOf(const GameObject& go) {
  if (const Canvas* c = go.GetComponent<Canvas>(); c && c->IsRootCanvas()) return c->Frame();
  if (const RectTransform* rt = go.GetComponent<RectTransform>()) return rt->Frame();
  const Transform* parent = go.transform().Parent();
  return parent ? FrameOf(parent->gameObject()) : ScreenFrame();
}

UiFrame RectTransform::ParentFrame() const {
  const Transform* parent = transform().Parent();
  return parent ? FrameOf(parent->gameObject()) : ScreenFrame();
}

UiFrame RectTransform::ComputeFrame() const {
  if (const Canvas* c = GetComponent<Canvas>(); c && c->IsRootCanvas()) return c->Frame();
  const UiFrame parent = ParentFrame();
  const Vector2 parentSize = parent.rect.Size();
  // Copies, so that the fitter can rewrite them while the authored fields stay as they are.
  Vector2 aMin = anchorMin, aMax = anchorMax, position = anchoredPosition, delta = sizeDelta;
  if (const auto* fitter = GetComponent<AspectRatioFitter>(); fitter && fitter->Enabled())
    fitter->Drive(parentSize, aMin, aMax, position, delta);

  const Vector2 cornerMin = parent.rect.Position() + Vector2::Scale(parentSize, aMin);
  const Vector2 cornerMax = parent.rect.Position() + Vector2::Scale(parentSize, aMax);
  // With a parent 400 wide and anchors at 0.25 and 0.75 the span is 200; a sizeDelta of -20 makes
  // the width 180. The pivot point is taken as a share of the span, not of the final size, before
  // the position is added.
  const Vector2 span = cornerMax - cornerMin;
  const Vector2 size = span + delta;
  const Vector2 pivotInParent = cornerMin + Vector2::Scale(span, pivot) + position;

  const Vector3 s = transform().LocalScale();
  UiFrame f;
  f.origin = parent.ToScreen(pivotInParent);
  f.scale = Vector2::Scale(parent.scale, Vector2(s.x, s.y));
  f.world = parent.world;
  f.rotation = parent.rotation;
  const Quaternion q = transform().LocalRotation();
  // Leaving the angle alone for an unturned transform keeps it exactly 0 under unturned parents,
  // which the comparison in ContainsScreenPoint depends on.
  if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) {
    // The turn about z: the angle the local x axis makes in the xy plane.
    const Vector3 x = q * Vector3::Right();
    f.rotation += std::atan2(x.y, x.x);
  }
  // Local (0, 0) is the pivot: a 180x40 rectangle with a centred pivot runs from (-90, -20) to
  // (90, 20).
  f.rect = platform::Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
  return f;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  const UiFrame f = Frame();
  // The screen rectangle of a turned element also covers the empty corners around it, so only
  // unturned ones can use it; the others are tested in local units.
  if (f.rotation == 0.0f) return ScreenRect().Contains(screenPoint);
  Vector2 local;
  if (!f.ToLocal(screenPoint, local)) return false;
  const platform::Rect& r = f.rect;
  // A negative size swaps the minimum and maximum, so both are sorted before comparing. Points on
  // the edge count as inside.
  return local.x >= std::min(r.xMin(), r.xMax()) && local.x <= std::max(r.xMin(), r.xMax()) &&
         local.y >= std::min(r.yMin(), r.yMax()) && local.y <= std::max(r.yMin(), r.yMax());
}

std::array<Vector2, 4> RectTransform::WorldCorners() const {
  const UiFrame f = Frame();
  const platform::Rect& r = f.rect;
  // Goes round the outline, so neighbouring entries share an edge.
  return {f.ToScreen({r.xMin(), r.yMin()}), f.ToScreen({r.xMin(), r.yMax()}),
          f.ToScreen({r.xMax(), r.yMax()}), f.ToScreen({r.xMax(), r.yMin()})};
}

platform::Rect RectTransform::ScreenRect() const {
  const auto c = WorldCorners();
  // Negative sizes or scales flip corners, turns move them; the screen rectangle is always min to max.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector2& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return platform::Rect::MinMax(x0, y0, x1, y1);
}

platform::Rect RectTransform::CanvasRect() const {
  const Canvas* canvas = RootCanvas();
  // Without a root canvas the factor is 1 and the result stays in screen pixels.
  const float k = canvas ? canvas->ScaleFactor() : 1.0f;
  const platform::Rect r = ScreenRect();
  return platform::Rect(r.x / k, r.y / k, r.width / k, r.height / k);
}

void RectTransform::SetPosition(Vector2 screenPoint) {
  if (const Canvas* c = GetComponent<Canvas>(); c && c->IsRootCanvas()) return;  // driven by the screen
  const UiFrame parent = ParentFrame();
  Vector2 target, current;
  // Both points are taken into the parent's units, so their difference can be added to
  // anchoredPosition without working out the anchors. If either conversion fails, nothing moves.
  if (!parent.ToLocal(screenPoint, target) || !parent.ToLocal(Frame().origin, current)) return;
  anchoredPosition += target - current;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
  return Frame().ToLocal(screenPoint, local);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Vector2 parentSize = ParentFrame().rect.Size();
  if (axis == Axis::Horizontal) {
    // Solves size = span + sizeDelta: a width of 180 over a span of 200 stores -20. The pivot
    // stays in place, so the edges move around it.
    sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
  } else {
    sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
  }
}

// Moves the lower-left corner and holds the upper-right one. Raising the offset by 10 with a
// centred pivot takes 10 off the size and shifts the position by 5, which leaves the far edge
// where it was.
void RectTransform::SetOffsetMin(Vector2 offset) {
  const Vector2 change = offset - OffsetMin();
  sizeDelta -= change;
  anchoredPosition += Vector2::Scale(change, Vector2::One() - pivot);
}

// The mirror case, holding the lower-left corner: 8 more with a pivot of 0.25 adds 8 to the size
// and 2 to the position.
void RectTransform::SetOffsetMax(Vector2 offset) {
  const Vector2 change = offset - OffsetMax();
  sizeDelta += change;
  anchoredPosition += Vector2::Scale(change, pivot);
}

// Passes over ancestors that have no RectTransform, so the result need not be the direct parent.
RectTransform* RectTransform::ParentRectTransform() const {
  if (const Canvas* c = GetComponent<Canvas>(); c && c->IsRootCanvas()) return nullptr;
  for (const Transform* t = transform().Parent(); t; t = t->Parent())
    if (auto* rt = t->gameObject().GetComponent<RectTransform>()) return rt;
  return nullptr;
}

Canvas* RectTransform::RootCanvas() const {
  return Canvas::RootCanvasOf(gameObject());
}

}  // namespace platform
