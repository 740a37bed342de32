#pragma once
// Asks the scene's effect manager (on GameManager::effectManager) for a slow motion; nothing without one.
#include "platform/math/vector.h"

namespace game::enemies {

void RequestSlowMo(platform::Vector3 position);

}  // namespace game::enemies
