#pragma once
// Positions of joystick graphics. On a screen-overlay canvas a node's position is its pivot in screen pixels
// and its local position is that pivot relative to the parent's, in the parent's canvas units; a node
// without a RectTransform uses its Transform. z is always 0 on a canvas.
#include "platform/core/transform.h"
#include "platform/math/vector.h"
#include "platform/ui/rect_transform.h"

namespace game::input::canvas_point {

platform::Vector3 Position(const platform::Transform& node);
void SetPosition(platform::Transform& node, platform::Vector3 position);
platform::Vector3 LocalPosition(const platform::Transform& node);
void SetLocalPosition(platform::Transform& node, platform::Vector3 local);

// The same with the layout frame of the node's parent worked out once, for several reads and writes under
// one parent (layout frames are recomputed up the whole chain on every query). Plain nodes ignore `parent`.
platform::UiFrame ParentFrame(const platform::Transform& node);
// `position` (screen pixels) in the local units of `parent`.
platform::Vector3 ToLocal(const platform::UiFrame& parent, platform::Vector3 position);
platform::Vector3 LocalPosition(const platform::Transform& node, const platform::UiFrame& parent);
void SetLocalPosition(platform::Transform& node, const platform::UiFrame& parent, platform::Vector3 local);

}  // namespace game::input::canvas_point
