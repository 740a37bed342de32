/*
 * Drives screen fades and slow motion with tween sequences. A fade sequence only times the calls
 * to Fade, which hands the actual blend to the window layer. Slow motion tweens the global time
 * scale, and on each update OnSlowMoUpdate derives the volume weight and the physics step from the
 * scale just written. Time scale, physics step and overlay are shared beyond this object, so
 * OnDestroy has to put them back.
 */
#include "game/effects/effect_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/flow/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/render/post_process_volume.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "toolkit/windows/windows_manager.h"

namespace game::effects {

namespace {
constexpr const char* kFadeObjectName = "Fade";
constexpr float kFadeObjectScale = 5;

// Plain functions, so that their addresses can serve as the tween's getter and setter.
float TimeScale() {
  return platform::Time::TimeScale();
}
void SetTimeScale(float s) {
  platform::Time::SetTimeScale(s);
}
}  // namespace

void EffectManager::Reflect(platform::TypeBuilder<EffectManager>& t) {
  t.Field("fadeInDuration", &EffectManager::fadeInDuration)
      .Field("fadeOutDuration", &EffectManager::fadeOutDuration)
      .Field("fadeDuration", &EffectManager::fadeDuration)
      .Field("volume", &EffectManager::volume)
      .Field("minDistanceToActivate", &EffectManager::minDistanceToActivate)
      .Field("slowMoDuration", &EffectManager::slowMoDuration)
      .Field("slowMoFadeInDuration", &EffectManager::slowMoFadeInDuration)
      .Field("slowMoFadeOutDuration", &EffectManager::slowMoFadeOutDuration)
      .Field("slowMoValue", &EffectManager::slowMoValue)
      .Field("chromaticMinMax", &EffectManager::chromaticMinMax)
      .Field("currentFixedDeltaTime", &EffectManager::currentFixedDeltaTime)
      .Field("currentTimeScale", &EffectManager::currentTimeScale)
      .Operation("PlayFadeEffect", &EffectManager::PlayFadeEffect);
}

EffectManager* EffectManager::OfLevel() {
  game::flow::GameManager* gm = game::flow::GameManager::Instance.Get();
  return gm ? game::flow::GameManager::As<EffectManager>(gm->effectManager) : nullptr;
}

void EffectManager::Start() {
  ArrangeWindowLayer();
}

void EffectManager::OnDestroy() {
  // A running sequence would otherwise keep writing the time scale into the next scene.
  const bool wasRunning = _slowMoSequence.IsActive() && _isSlowMoActivated;
  // Killed before the values below are restored, so that it cannot overwrite them. The flag and
  // the closing trace are handled here rather than left to the completion callback, and wasRunning
  // is read first because the flag is about to be cleared.
  _slowMoSequence.Kill();
  _isSlowMoActivated = false;
  // Time scale and physics step are reset even if this manager never ran slow motion.
  SetTimeScale(1);
  platform::Time::SetFixedDeltaTime(kDefaultFixedDeltaTime);
  if (volume) volume->weight = chromaticMinMax.x;
  if (wasRunning) platform::Trace::Emit("SlowMoEnded", {{"timeScale", 1.0f}});
  // The overlay outlives the scene: a fade of this level cut short by a restart would leave the next one
  // dark, with nobody left to uncover it.
  if (_hasFaded) {
    _fadeSequence.Kill();
    if (auto* windows = toolkit::windows::WindowsManager::Instance())
      if (platform::CanvasGroup* group = windows->fadeGroup.Get()) {
        // The window layer's blend runs on the group itself, apart from _fadeSequence. It has to
        // stop before alpha is set, or its next update could darken the screen again.
        platform::Tweens::Kill(group);
        group->alpha = 0;
      }
  }
}

// Enlarges the window layer's overlay and moves it in front of its siblings in child order. It
// expects the overlay as the second child of the first canvas and leaves any other layout alone.
void EffectManager::ArrangeWindowLayer() {
  toolkit::windows::WindowsManager* windows = toolkit::windows::WindowsManager::Instance();
  if (!windows) return;
  platform::Transform& root = windows->transform();
  if (root.ChildCount() < 1) return;
  platform::Transform* canvas = root.GetChild(0);
  if (canvas->ChildCount() < 2) return;
  platform::Transform* fade = canvas->GetChild(1);
  if (fade->gameObject().Name() != kFadeObjectName) return;
  fade->SetLocalScale({kFadeObjectScale, kFadeObjectScale, kFadeObjectScale});
  // From now on the overlay is child 0. As the window layer outlives the scene, the next level's
  // manager finds another child at index 1 and, unless that too is named "Fade", stops at the name
  // check.
  fade->SetSiblingIndex(0);
}

void EffectManager::Fade(float to, float delay, float duration, std::function<void()> onComplete) {
  // Never cleared again: once this manager has asked for a fade, OnDestroy cleans the overlay.
  _hasFaded = true;
  toolkit::windows::WindowsManager* windows = toolkit::windows::WindowsManager::Instance();
  if (!windows) {
    // With no window layer there is nothing to blend, but the callback still runs, at once, so a
    // caller waiting for the fade goes on.
    if (onComplete) onComplete();
    return;
  }
  windows->ChangeFade(to, delay, duration, std::move(onComplete));
}

void EffectManager::PlayFadeEffect() {
  // Copied so that changing the fields later does not alter a sequence already built. With the
  // defaults of 1 second each, covering starts at 0 and ends at 1, and uncovering runs from 2 to
  // 3.
  const float in = fadeInDuration, hold = fadeDuration, out = fadeOutDuration;
  _fadeSequence = platform::Tweens::NewSequence()
                      ->InsertCallback(0, [this, in] { Fade(1, 0, in, {}); })
                      ->InsertCallback(in + hold, [this, out] { Fade(0, 0, out, {}); })
                      ->SetTarget(this);
}

void EffectManager::PlayFadeInEffect(std::function<void()> onComplete) {
  PlayFadeInEffectWithCustomDuration(fadeInDuration, std::move(onComplete));
}

void EffectManager::PlayFadeInEffectWithCustomDuration(float duration, std::function<void()> onComplete) {
  // The callback travels through Fade to the window layer and is not the sequence's own
  // completion, because the sequence holds just the start of the fade, not its duration.
  _fadeSequence =
      platform::Tweens::NewSequence()
          ->InsertCallback(0, [this, duration, fn = std::move(onComplete)] { Fade(1, 0, duration, fn); })
          ->SetTarget(this);
}

void EffectManager::PlayFadeOutEffect(std::function<void()> onComplete) {
  PlayFadeOutEffectWitchCustomDuration(fadeOutDuration, std::move(onComplete));
}

void EffectManager::PlayFadeOutEffectWitchCustomDuration(float duration, std::function<void()> onComplete) {
  _fadeSequence =
      platform::Tweens::NewSequence()
          ->InsertCallback(0, [this, duration, fn = std::move(onComplete)] { Fade(0, 0, duration, fn); })
          ->SetTarget(this);
}

bool EffectManager::SlowMoSettingsUsable() {
  // The bounds on slowMoValue are strict because OnSlowMoUpdate divides by 1 - slowMoValue. A NaN
  // fails both comparisons and so counts as unusable; infinite durations are refused as well,
  // since their sequence would never end.
  const bool ok = slowMoValue > 0 && slowMoValue < 1 && std::isfinite(slowMoDuration) &&
                  slowMoDuration >= 0 && std::isfinite(slowMoFadeInDuration) && slowMoFadeInDuration >= 0 &&
                  std::isfinite(slowMoFadeOutDuration) && slowMoFadeOutDuration >= 0;
  // Every later request runs this check again, so the flag keeps the log to one message per
  // manager.
  if (!ok && !_reportedSlowMoSettings) {
    _reportedSlowMoSettings = true;
    platform::Log::Error("EffectManager on '" + gameObject().Name() + "': field slowMoValue is " +
                         std::to_string(slowMoValue) + " (needs 0 < value < 1) or a slow-motion duration (" +
                         std::to_string(slowMoFadeInDuration) + ", " + std::to_string(slowMoDuration) + ", " +
                         std::to_string(slowMoFadeOutDuration) +
                         ") is negative or not a number; slow motion is off");
  }
  return ok;
}

void EffectManager::ActivateSlowMo(platform::Vector3 position) {
  game::flow::GameManager* gm = game::flow::GameManager::Instance.Get();
  auto* player = gm ? gm->Player<platform::Component>() : nullptr;
  if (!player) return;
  const float distance = (player->transform().Position() - position).Magnitude();
  // A NaN distance (a position from a broken body) starts nothing.
  if (!(distance <= minDistanceToActivate) || _isSlowMoActivated) return;
  // Two requests in one frame would start two sequences fighting over the time scale.
  if (_slowMoSequence.IsActive()) return;
  // Checked last, so that bad settings are reported only when slow motion would otherwise have
  // started.
  if (!SlowMoSettingsUsable()) return;

  // The ramp and the start trace use this one copy, so they agree even if the field changes before
  // the sequence starts.
  const float value = slowMoValue;
  platform::Sequence* sequence = platform::Tweens::NewSequence();
  // Ramp down, hold, ramp up, all in game time. With slowMoValue 0.25 and slowMoDuration 0.5, the
  // hold takes 2 real seconds.
  sequence->Append(platform::Tweens::To(&TimeScale, &SetTimeScale, value, slowMoFadeInDuration))
      ->AppendInterval(slowMoDuration)
      ->Append(platform::Tweens::To(&TimeScale, &SetTimeScale, 1.0f, slowMoFadeOutDuration))
      ->SetTarget(this)
      ->OnStart([this, value] {
        // Set at the sequence's start, not at the request. Until then the IsActive test above is
        // what turns a second request away.
        _isSlowMoActivated = true;
        platform::Trace::Emit("SlowMoStarted", {{"timeScale", value}});
      })
      ->OnUpdate([this] { OnSlowMoUpdate(); })
      ->OnComplete([this] {
        _isSlowMoActivated = false;
        platform::Trace::Emit("SlowMoEnded", {{"timeScale", TimeScale()}});
      });
  // Keeps the handle that the next request tests and OnDestroy kills.
  _slowMoSequence = sequence;
}

void EffectManager::OnSlowMoUpdate() {
  const float s = TimeScale();
  if (platform::PostProcessVolume* v = volume.Get()) {
    // Maps the scale to 0 at normal speed and 1 at slowMoValue. With slowMoValue 0.2 and a scale
    // of 0.6, t is 0.4 / 0.8 = 0.5, halfway between the two weights. The clamp holds the weight in
    // range if the scale lies outside that span.
    const float t = std::clamp((1 - s) / (1 - slowMoValue), 0.0f, 1.0f);
    v->weight = chromaticMinMax.x + (chromaticMinMax.y - chromaticMinMax.x) * t;
  }
  // Shrinking the step with the scale keeps about 50 physics steps per real second, so motion
  // stays smooth: at 0.6 the step is 0.012 s.
  platform::Time::SetFixedDeltaTime(s * kDefaultFixedDeltaTime);
}

}  // namespace game::effects
