/*
 * Tracks which capturable objects are inside a trigger zone, reports their entry and exit, and
 * drives the zone's look. Trigger callbacks arrive either directly or through a ColliderListener
 * on the collider's object, and both routes end in HandleStay and HandleExit. Player movement
 * opens and closes the zone: the collider switches at once while the visual scales by tween.
 * Progress is shown by writing one float to a material instance chosen in Awake.
 */
#include "game/capture/capture_zone_controller.h"

#include <algorithm>

#include "game/capture/capture_player.h"
#include "game/capture/collider_listener.h"
#include "game/flow/game_manager.h"
#include "game/player/player_controller.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/tween/tweens.h"

namespace game::capture {

void CaptureZoneController::Reflect(platform::TypeBuilder<CaptureZoneController>& t) {
  t.Field("instanceCaptureProgressUpdateDuration",
          &CaptureZoneController::instanceCaptureProgressUpdateDuration)
      .Field("visualRotateSpeed", &CaptureZoneController::visualRotateSpeed)
      .Field("activationVfx", &CaptureZoneController::activationVfx)
      .Field("activationDuration", &CaptureZoneController::activationDuration)
      .Field("deactivateDuration", &CaptureZoneController::deactivateDuration)
      .Field("playerController", &CaptureZoneController::playerController)
      .Field("captureZone", &CaptureZoneController::captureZone)
      .Field("visual", &CaptureZoneController::visual)
      .Field("captureZoneCollider", &CaptureZoneController::captureZoneCollider)
      .Field("captureZoneMaxScale", &CaptureZoneController::captureZoneMaxScale)
      .Field("progressMaterial", &CaptureZoneController::progressMaterial)
      .Operation("DeactivateZone", &CaptureZoneController::DeactivateZone)
      .Operation("ActivateZone", &CaptureZoneController::ActivateZone)
      .Operation("UpdateCaptureVisualProgress", &CaptureZoneController::UpdateCaptureVisualProgress)
      .Operation("InstantUpdateCaptureVisualProgress",
                 &CaptureZoneController::InstantUpdateCaptureVisualProgress);
}

void CaptureZoneController::Awake() {
  platform::Renderer* renderer =
      captureZone ? captureZone->GetComponentInChildren<platform::Renderer>(true) : nullptr;
  // The copy keeps progress writes out of the material that the level data shares.
  if (progressMaterial) {
    _progressMaterialInstance = platform::Material::CopyOf(*progressMaterial);
    if (renderer) renderer->SetSharedMaterial(_progressMaterialInstance);
  } else if (renderer) {
    // No material in the level data: drive the renderer's own copy of whatever it draws.
    renderer->Material();
    _progressMaterialInstance = renderer->MaterialPtr();
  } else {
    // With nothing to draw on, a blank material still gives the progress methods something to
    // write to.
    _progressMaterialInstance = std::make_shared<platform::Material>();
  }

  // False from ReceivesOwnCallbacks also means that captureZoneCollider is set, so it can be
  // dereferenced here.
  if (!ReceivesOwnCallbacks()) {
    platform::GameObject& triggerObject = captureZoneCollider->gameObject();
    ColliderListener* relay = triggerObject.GetComponent<ColliderListener>();
    if (!relay) relay = triggerObject.AddComponent<ColliderListener>();
    // Enter and stay share a handler, since both ask the same question: is this object listed yet,
    // and if not, may it be?
    relay->OnTriggerEnterEvent.Add(this, &CaptureZoneController::HandleStay);
    relay->OnTriggerStayEvent.Add(this, &CaptureZoneController::HandleStay);
    relay->OnTriggerExitEvent.Add(this, &CaptureZoneController::HandleExit);
    _relay.Reset(relay);
  }
}

void CaptureZoneController::Start() {
  game::player::PlayerController* player = playerController.Get();
  if (!player) player = ScenePlayer();
  if (player) {
    player->OnMoveStart.Add(this, &CaptureZoneController::ActivateZone);
    player->OnMoveEnd.Add(this, &CaptureZoneController::DeactivateZone);
    player->OnPlayerDead.Add(this, &CaptureZoneController::DisableLogic);
    // Remembers the player actually subscribed to, which may have come from ScenePlayer rather
    // than the field, so OnDestroy unsubscribes from the same one.
    _subscribedPlayer.Reset(player);
  }
  if (game::flow::GameManager* manager = game::flow::GameManager::Instance.Get()) {
    manager->OnPlayerRevived.Add(this, &CaptureZoneController::OnPlayerRevived);
    _subscribedRevive = true;
  }
}

void CaptureZoneController::Update() {
  // In this code the flag stops just the spinning; the trigger handlers and ActivateZone do not
  // consult it.
  if (!_isActive) return;
  if (platform::Transform* spin = visual.Get())
    spin->Rotate(platform::Vector3(0, 0, platform::Time::DeltaTime() * visualRotateSpeed),
                 platform::Space::Self);
}

void CaptureZoneController::OnTriggerEnter(platform::Collider& other) {
  // When a relay is in use, callbacks on this object come from some other collider and are
  // ignored.
  if (ReceivesOwnCallbacks()) HandleStay(other);
}

void CaptureZoneController::OnTriggerStay(platform::Collider& other) {
  if (ReceivesOwnCallbacks()) HandleStay(other);
}

void CaptureZoneController::OnTriggerExit(platform::Collider& other) {
  if (ReceivesOwnCallbacks()) HandleExit(other);
}

void CaptureZoneController::OnDestroy() {
  if (game::player::PlayerController* player = _subscribedPlayer.Get()) {
    player->OnMoveStart.Remove(this, &CaptureZoneController::ActivateZone);
    player->OnMoveEnd.Remove(this, &CaptureZoneController::DeactivateZone);
    player->OnPlayerDead.Remove(this, &CaptureZoneController::DisableLogic);
  }
  _subscribedPlayer.Reset();
  if (_subscribedRevive)
    if (game::flow::GameManager* manager = game::flow::GameManager::Instance.Get())
      manager->OnPlayerRevived.Remove(this, &CaptureZoneController::OnPlayerRevived);
  _subscribedRevive = false;
  if (ColliderListener* relay = _relay.Get()) {
    relay->OnTriggerEnterEvent.Remove(this, &CaptureZoneController::HandleStay);
    relay->OnTriggerStayEvent.Remove(this, &CaptureZoneController::HandleStay);
    relay->OnTriggerExitEvent.Remove(this, &CaptureZoneController::HandleExit);
  }
  _relay.Reset();
  // Running tweens act on the zone's transform and the material, so they are ended along with the
  // component.
  _scalerTween.Kill();
  _tween.Kill();
}

bool CaptureZoneController::ReceivesOwnCallbacks() const {
  platform::Collider* trigger = captureZoneCollider.Get();
  // True without a collider too: this object's own callbacks are then the only source.
  return !trigger || &trigger->gameObject() == &gameObject();
}

// Runs for as long as an object stays inside, so one that cannot be captured on entry is admitted
// as soon as IsCanCapture turns true. The search of the list comes first, so the entered event
// fires once per visit, not on each call.
void CaptureZoneController::HandleStay(platform::Collider& other) {
  ICapturable* capturable = other.gameObject().GetComponent<ICapturable>();
  if (!capturable) return;
  for (auto& listed : _objectsInCaptureZone)
    if (listed.Get() == capturable) return;
  if (!capturable->IsCanCapture()) return;
  // Objects destroyed inside the zone never leave it; drop them as the list grows.
  std::erase_if(_objectsInCaptureZone, [](const platform::Ref<ICapturable>& c) { return !c; });
  // Listed before the event, so a handler that looks at the list already finds the object.
  _objectsInCaptureZone.emplace_back(capturable);
  OnTargetEnteredInCaptureZone.Invoke(*capturable);
}

void CaptureZoneController::HandleExit(platform::Collider& other) {
  ICapturable* capturable = other.gameObject().GetComponent<ICapturable>();
  if (!capturable) return;
  auto it = std::find_if(_objectsInCaptureZone.begin(), _objectsInCaptureZone.end(),
                         [capturable](const platform::Ref<ICapturable>& c) { return c.Get() == capturable; });
  // An object that was never admitted, or that DeactivateZone has already dropped, leaves without
  // an event.
  if (it == _objectsInCaptureZone.end()) return;
  _objectsInCaptureZone.erase(it);
  OnTargetExitFromCaptureZone.Invoke(*capturable);
}

void CaptureZoneController::UpdateCaptureVisualProgress(float value) {
  if (_progressMaterialInstance) _progressMaterialInstance->SetFloat(kProgressProperty, value);
}

// Fills the progress from its present value to 1, then snaps it to 0 ready for the next capture:
// from 0.4 it climbs the remaining 0.6 over the whole duration.
void CaptureZoneController::InstantUpdateCaptureVisualProgress() {
  _tween.Kill();
  // The lambdas share ownership of the material, so it outlives this component if a tween still
  // needs it.
  std::shared_ptr<platform::Material> material = _progressMaterialInstance;
  if (!material) return;
  _tween = platform::Tweens::To([material] { return material->GetFloat(kProgressProperty); },
                                [material](float v) { material->SetFloat(kProgressProperty, v); }, 1.0f,
                                instanceCaptureProgressUpdateDuration)
               ->SetTarget(this)
               ->OnComplete([material] { material->SetFloat(kProgressProperty, 0.0f); });
}

// Empties the list without raising exit events, so listeners must not count on one for each entry.
// An object still inside when the zone reopens is admitted afresh and raises the entered event
// again.
void CaptureZoneController::DeactivateZone() {
  _objectsInCaptureZone.clear();
  if (platform::Collider* trigger = captureZoneCollider.Get()) trigger->SetEnabled(false);
  ScalingCaptureZone(0.0f, deactivateDuration, {}, {});
}

void CaptureZoneController::ActivateZone() {
  // Objects can be caught from the first moment, while the visual is still growing; the effect
  // plays once full scale is reached.
  if (platform::Collider* trigger = captureZoneCollider.Get()) trigger->SetEnabled(true);
  platform::Ref<platform::ParticleSystem> vfx = activationVfx;
  ScalingCaptureZone(captureZoneMaxScale, activationDuration, {}, [vfx] {
    if (platform::ParticleSystem* effect = vfx.Get()) effect->Play();
  });
}

void CaptureZoneController::ScalingCaptureZone(float scale, float duration, std::function<void()> onStart,
                                               std::function<void()> onEnd) {
  // Opening and closing share one tween slot. Stopping the old tween first lets a quick stop and
  // start reverse from the current scale without two tweens pulling at once.
  _scalerTween.Kill();
  platform::GameObject* zone = captureZone.Get();
  // Without a zone object neither callback runs, so the activation effect does not play either.
  if (!zone) return;
  platform::Tween* tween = platform::Tweens::Scale(zone->transform(), scale, duration);
  if (onStart) tween->OnStart(std::move(onStart));
  if (onEnd) tween->OnComplete(std::move(onEnd));
  _scalerTween = tween;
}

// Used on the player's death: stops the spin, then closes the zone as a normal stop would.
void CaptureZoneController::DisableLogic() {
  _isActive = false;
  DeactivateZone();
}

void CaptureZoneController::EnableLogic() {
  _isActive = true;
}

// Restores the flag alone; the zone itself stays closed until the player next starts to move.
void CaptureZoneController::OnPlayerRevived() {
  _isActive = true;
}

}  // namespace game::capture
