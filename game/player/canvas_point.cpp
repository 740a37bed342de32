/*
 * Reads and writes node positions in one way for canvas nodes and plain scene nodes alike. The
 * position functions look for a RectTransform first and fall back to the node's own Transform. The
 * local variants go through the parent's UiFrame, so reading and writing use the same origin and
 * scale.
 */
#include "game/player/canvas_point.h"

#include "platform/ui/rect_transform.h"

namespace game::player::canvas_point {

using platform::RectTransform;
using platform::UiFrame;
using platform::Vector2;
using platform::Vector3;

namespace {
// A node without a parent is measured against the screen's own frame.
UiFrame ParentFrame(const platform::Transform& node) {
  const platform::Transform* parent = node.Parent();
  return parent ? RectTransform::FrameOf(parent->gameObject()) : RectTransform::ScreenFrame();
}
}  // namespace

Vector3 Position(const platform::Transform& node) {
  if (const RectTransform* rt = node.gameObject().GetComponent<RectTransform>())
    return Vector3(rt->Position());
  return node.Position();
}

void SetPosition(platform::Transform& node, Vector3 position) {
  if (RectTransform* rt = node.gameObject().GetComponent<RectTransform>()) {
    rt->SetPosition(Vector2(position.x, position.y));
    return;
  }
  node.SetPosition(position);
}

Vector3 LocalPosition(const platform::Transform& node) {
  const RectTransform* rt = node.gameObject().GetComponent<RectTransform>();
  if (!rt) return node.LocalPosition();
  const UiFrame parent = ParentFrame(node);
  // A parent scaled to nothing has no local space; its children all sit at its pivot.
  if (parent.scale.x == 0.0f || parent.scale.y == 0.0f) return Vector3::Zero();
  // Screen offset divided by the parent's scale: pivot x 300 with parent origin 100 and scale 2
  // gives a local x of 100.
  const Vector2 d = rt->Position() - parent.origin;
  return Vector3(d.x / parent.scale.x, d.y / parent.scale.y, 0);
}

void SetLocalPosition(platform::Transform& node, Vector3 local) {
  RectTransform* rt = node.gameObject().GetComponent<RectTransform>();
  if (!rt) {
    node.SetLocalPosition(local);
    return;
  }
  rt->SetPosition(ParentFrame(node).ToScreen(Vector2(local.x, local.y)));
}

}  // namespace game::player::canvas_point
