/*
 * Fires the camera impulse source on the same object during Awake; without one, nothing happens.
 */
#include "game/destructibles/play_impulse_on_awake.h"

#include "platform/camera/camera_impulse_source.h"
#include "platform/core/game_object.h"

namespace game::destructibles {

void PlayImpulseOnAwake::Awake() {
  if (auto* source = gameObject().GetComponent<platform::CameraImpulseSource>()) source->GenerateImpulse();
}

}  // namespace game::destructibles
