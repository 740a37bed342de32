/*
 * Turns the object each frame by an angle scaled with frame time.
 */
#include "game/interactables/rotate.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace game::interactables {

void Rotate::Update() {
  transform().Rotate(eulerAngles * speed * platform::Time::DeltaTime());
}

}  // namespace game::interactables
