/*
 * Raises an event carrying the object's current world position and keeps two flags that other code
 * can read and switch.
 */
#include "game/destructibles/noise_creator.h"

#include "platform/core/transform.h"

namespace game::destructibles {

void NoiseCreator::Reflect(platform::TypeBuilder<NoiseCreator>& t) {
  t.Field("isNeedToCheck", &NoiseCreator::isNeedToCheck)
      .Field("isChecked", &NoiseCreator::isChecked)
      .Operation("CreateNoise", &NoiseCreator::CreateNoise)
      .Operation("Check", &NoiseCreator::Check)
      .Operation("MakeCheckable", &NoiseCreator::MakeCheckable);
}

void NoiseCreator::CreateNoise() {
  _onNoiseCreated.Invoke(transform().Position());
}

void NoiseCreator::Check() {
  isNeedToCheck = false;
  isChecked = true;
}

// Leaves isChecked alone, so after an earlier Check both flags are true at once.
void NoiseCreator::MakeCheckable() {
  isNeedToCheck = true;
}

}  // namespace game::destructibles
