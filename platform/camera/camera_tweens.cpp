/*
 * Tweens a virtual camera's distance through lambdas holding a bare pointer, so SetTarget is what
 * ties the tween to the camera's lifetime.
 */
#include "platform/camera/camera_tweens.h"

#include "platform/camera/virtual_camera.h"
#include "platform/tween/tweens.h"

namespace platform {

Tween* DoCameraDistance(VirtualCamera& camera, float endValue, float duration) {
  VirtualCamera* c = &camera;
  return Tweens::To([c] { return c->cameraDistance; }, [c](float d) { c->cameraDistance = d; }, endValue,
                    duration)
      ->SetTarget(c);
}

}  // namespace platform
