/*
 * Reads and writes positions the same way for canvas and plain nodes: each call looks for a
 * RectTransform and falls back to the Transform. Local canvas positions are derived from the
 * screen pivot and the parent's frame; the overloads without a frame work it out first.
 */
#include "game/input/canvas_point.h"

namespace game::input::canvas_point {

using platform::RectTransform;
using platform::UiFrame;
using platform::Vector2;
using platform::Vector3;

// A node without a parent is measured against the screen itself.
UiFrame ParentFrame(const platform::Transform& node) {
  const platform::Transform* parent = node.Parent();
  return parent ? RectTransform::FrameOf(parent->gameObject()) : RectTransform::ScreenFrame();
}

Vector3 ToLocal(const UiFrame& parent, Vector3 position) {
  // A parent scaled to nothing has no local space; its children all sit at its pivot.
  if (parent.scale.x == 0.0f || parent.scale.y == 0.0f) return Vector3::Zero();
  // With origin (100, 50) and scale 2, screen point (140, 90) gives (20, 20).
  const Vector2 d = Vector2(position.x, position.y) - parent.origin;
  return Vector3(d.x / parent.scale.x, d.y / parent.scale.y, 0);
}

Vector3 Position(const platform::Transform& node) {
  if (const RectTransform* rt = node.gameObject().GetComponent<RectTransform>())
    return Vector3(rt->Position());
  return node.Position();
}

void SetPosition(platform::Transform& node, Vector3 position) {
  if (RectTransform* rt = node.gameObject().GetComponent<RectTransform>()) {
    // The z of `position` is dropped here; only plain nodes keep it.
    rt->SetPosition(Vector2(position.x, position.y));
    return;
  }
  node.SetPosition(position);
}

Vector3 LocalPosition(const platform::Transform& node, const UiFrame& parent) {
  const RectTransform* rt = node.gameObject().GetComponent<RectTransform>();
  if (!rt) return node.LocalPosition();
  return ToLocal(parent, Vector3(rt->Position()));
}

void SetLocalPosition(platform::Transform& node, const UiFrame& parent, Vector3 local) {
  RectTransform* rt = node.gameObject().GetComponent<RectTransform>();
  if (!rt) {
    node.SetLocalPosition(local);
    return;
  }
  // Leaves the node unmoved, since the division below would be by zero.
  if (parent.scale.x == 0.0f || parent.scale.y == 0.0f) return;
  // Moving the pivot by a screen offset moves the anchored position by that offset in parent units.
  const Vector2 delta = parent.ToScreen(Vector2(local.x, local.y)) - rt->Position();
  // A target 40 pixels right of the pivot under a parent scale of 2 adds 20 to the anchored x.
  rt->anchoredPosition += Vector2(delta.x / parent.scale.x, delta.y / parent.scale.y);
}

Vector3 LocalPosition(const platform::Transform& node) {
  return LocalPosition(node, ParentFrame(node));
}

void SetLocalPosition(platform::Transform& node, Vector3 local) {
  SetLocalPosition(node, ParentFrame(node), local);
}

}  // namespace game::input::canvas_point
