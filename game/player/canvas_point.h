#pragma once
// Positions of joystick graphics. On a screen-overlay canvas a node's position is its pivot in screen pixels
// and its local position is that pivot relative to the parent's, in the parent's canvas units; a node
// without a RectTransform uses its Transform. z is always 0 on a canvas.
#include "platform/core/transform.h"
#include "platform/math/vector.h"

namespace game::player::canvas_point {

platform::Vector3 Position(const platform::Transform& node);
void SetPosition(platform::Transform& node, platform::Vector3 position);
platform::Vector3 LocalPosition(const platform::Transform& node);
void SetLocalPosition(platform::Transform& node, platform::Vector3 local);

}  // namespace game::player::canvas_point
