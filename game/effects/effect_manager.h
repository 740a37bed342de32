#pragma once
// The level's screen-wide effects: fades of the window layer's full-screen overlay and slow motion, which
// lowers the global time scale (and the physics step with it) for a moment and blends in a
// post-processing volume. Reached through the game manager; EffectManager::OfLevel() finds it.
//
// Slow motion: idle -> running (from the sequence's first update) -> idle at its completion, with time
// scale 1 and step 0.02 s restored by its last update. The sequence runs on game time, so its holds
// stretch in real time: the hold lasts slowMoDuration / slowMoValue real seconds. Destroying the manager
// (restart, scene change) stops a running sequence and restores time scale 1 and step 0.02 s; a fade it
// started is stopped too and the overlay cleared, so the next scene never starts behind a dark screen.
#include "game/flow/i_effect_manager.h"
#include <functional>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class PostProcessVolume;
}

namespace game::effects {

class EffectManager : public platform::Component, public game::flow::IEffectManager {
 public:
  // The physics step at time scale 1 (50 steps per second of game time).
  static constexpr float kDefaultFixedDeltaTime = 0.02f;

  float fadeInDuration = 1;   // seconds to cover the screen (PlayFadeEffect, PlayFadeInEffect)
  float fadeOutDuration = 1;  // seconds to uncover it (PlayFadeEffect, PlayFadeOutEffect)
  float fadeDuration = 1;     // seconds the screen stays covered in PlayFadeEffect
  platform::Ref<platform::PostProcessVolume> volume;  // its weight follows the slow motion; may be absent
  float minDistanceToActivate = 5;                    // world units from the player; inclusive
  float slowMoDuration = 0;                           // hold, seconds of game time
  float slowMoFadeInDuration = 0;                     // ramp down, seconds of game time
  float slowMoFadeOutDuration = 0;                    // ramp back to 1, seconds of game time
  // The time scale of the hold; must lie strictly between 0 and 1. At 0 game time would stop and the
  // sequence that has to end the hold with it, so such a value turns slow motion off (reported once).
  float slowMoValue = 0;
  platform::Vector2 chromaticMinMax;  // volume weight at time scale 1 (x) and at slowMoValue (y)
  // Editor display only; nothing writes them.
  float currentFixedDeltaTime = 0;
  float currentTimeScale = 0;

  static void Reflect(platform::TypeBuilder<EffectManager>& t);

  // The effect manager of the scene's game manager, or null.
  static EffectManager* OfLevel();

  void Start() override;
  void OnDestroy() override;

  // Fades. Each builds a new sequence (an earlier one keeps running); even the steps at time 0 happen on
  // the tween update after the call. `onComplete` may be empty.
  void PlayFadeEffect();
  void PlayFadeInEffect(std::function<void()> onComplete);
  void PlayFadeInEffectWithCustomDuration(float duration, std::function<void()> onComplete) override;
  void PlayFadeOutEffect(std::function<void()> onComplete);
  void PlayFadeOutEffectWitchCustomDuration(float duration, std::function<void()> onComplete) override;

  // Starts slow motion if `position` is at most minDistanceToActivate from the player and none runs.
  void ActivateSlowMo(platform::Vector3 position) override;

  bool IsSlowMoActivated() const { return _isSlowMoActivated; }
  // True while a slow-motion sequence exists, including the frame before its first update.
  bool IsSlowMoSequenceActive() const { return _slowMoSequence.IsActive(); }

 private:
  void ArrangeWindowLayer();
  bool SlowMoSettingsUsable();
  void OnSlowMoUpdate();
  void Fade(float to, float delay, float duration, std::function<void()> onComplete);

  platform::TweenHandle _fadeSequence;
  platform::TweenHandle _slowMoSequence;
  bool _isSlowMoActivated = false;
  bool _reportedSlowMoSettings = false;
  bool _hasFaded = false;
};

}  // namespace game::effects
