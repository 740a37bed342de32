/*
 * Calls the inherited CreateNoise once per Update while isNeedToCheck is set and isChecked is not.
 */
#include "game/enemies/noise_spammer.h"

namespace game::enemies {

void NoiseSpammer::Reflect(platform::TypeBuilder<NoiseSpammer>& t) {
  t.Base<game::destructibles::NoiseCreator>();
}

void NoiseSpammer::Update() {
  if (isNeedToCheck && !isChecked) CreateNoise();
}

}  // namespace game::enemies
