#pragma once
// The level's screen effects as gameplay asks for them. EffectManager (game/effects) implements it; it sits
// on GameManager::effectManager, so lower folders reach it without knowing the effects module.
#include "platform/math/vector.h"

namespace game::flow {

class IEffectManager {
 public:
  virtual ~IEffectManager() = default;
  // A short slow motion centred on a world position (a hard hit, a kill).
  virtual void ActivateSlowMo(platform::Vector3 position) = 0;
};

}  // namespace game::flow
