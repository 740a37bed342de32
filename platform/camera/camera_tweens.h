#pragma once
// Tween shortcut for a virtual camera's framing distance; the camera is the tween's target, so
// Tweens::Kill(&camera) stops it and it stops silently once the camera is destroyed.
#include "platform/tween/tween.h"

namespace platform {

class VirtualCamera;

Tween* DoCameraDistance(VirtualCamera& camera, float endValue, float duration);

}  // namespace platform
