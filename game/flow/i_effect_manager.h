#pragma once
// Screen fades and slow motion as the mission, enemies and breakables ask for them. EffectManager
// (game/effects) implements it; GameManager holds it typed.
#include <functional>

#include "platform/math/vector.h"

namespace game::flow {

class IEffectManager {
 public:
  virtual ~IEffectManager() = default;
  // Covers (in) or uncovers (out) the screen over `duration` seconds of game time, then calls `onComplete`
  // (which may be empty). Neither acts inside the call.
  virtual void PlayFadeInEffectWithCustomDuration(float duration, std::function<void()> onComplete) = 0;
  virtual void PlayFadeOutEffectWitchCustomDuration(float duration, std::function<void()> onComplete) = 0;
  // Starts slow motion when `position` (world) is near the player and none is running.
  virtual void ActivateSlowMo(platform::Vector3 position) = 0;
};

}  // namespace game::flow
