/*
 * Breaks a box and sees it through to its removal. Impacts arrive in OnCollisionEnter() and
 * explosions call DestroyObject() directly; both paths start the scaler, swap the models and raise
 * the events. The scaler's end event, subscribed to in Start(), then leads to HandleScaleEnd(),
 * which reports the end of life and destroys the object.
 */
#include "game/destructibles/box_controller.h"
#include "game/flow/i_stage_puzzle_object.h"

#include <cmath>
#include <string>

#include "game/destructibles/i_noise_creator.h"
#include "game/destructibles/material_scaler.h"
#include "game/effects/effect_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace game::destructibles {

void BoxController::Reflect(platform::TypeBuilder<BoxController>& t) {
  t.Field("onDestruct", &BoxController::onDestruct)
      .Field("minImpulseToExplode", &BoxController::minImpulseToExplode)
      .Field("physicPartContainer", &BoxController::physicPartContainer)
      .Field("staticPartContainer", &BoxController::staticPartContainer)
      .Field("noiseCreator", &BoxController::noiseCreator)
      .Field("mainCollider", &BoxController::mainCollider)
      .Field("mainPhysicPart", &BoxController::mainPhysicPart)
      .Field("physicParts", &BoxController::physicParts)
      .Field("navMeshObstacle", &BoxController::navMeshObstacle)
      .Field("materialScaler", &BoxController::materialScaler)
      .Operation("DestroyObject", &BoxController::DestroyObject)
      .Operation("ClearTrash", &BoxController::ClearTrash);
}

void BoxController::Start() {
  // Infinity would pass the >= 0 test alone, so finiteness is checked too: -2, infinity and NaN
  // are each logged and replaced by 0.
  if (!(std::isfinite(minImpulseToExplode) && minImpulseToExplode >= 0)) {
    platform::Log::Error("BoxController on '" + gameObject().Name() + "': field minImpulseToExplode is " +
                         std::to_string(minImpulseToExplode) + ", not a number >= 0; using 0");
    minImpulseToExplode = 0;
  }
  game::flow::AddPuzzleObjectListeners(gameObject(), onDestruct);
  if (platform::GameObject* carrier = noiseCreator.Get())
    _noiseCreator.Reset(carrier->GetComponent<INoiseCreator>());
  if (MaterialScaler* scaler = materialScaler.Get()) {
    scaler->OnScaleEnd.Add(this, &BoxController::HandleScaleEnd);
    // Kept apart from the public materialScaler field, so that OnDestroy() unsubscribes from the
    // same scaler even if that field has changed.
    _subscribedScaler.Reset(scaler);
  }
}

void BoxController::OnCollisionEnter(const platform::Collision& collision) {
  if (!collision.ImpulseExceeds(minImpulseToExplode, /*inclusive=*/true)) return;
  // Slow motion belongs to impacts only, as explosions skip this method. Without an effect manager
  // the box still breaks.
  if (auto* effects = game::effects::EffectManager::OfLevel())
    effects->ActivateSlowMo(transform().Position());
  DestroyObject();
}

void BoxController::OnDestroy() {
  if (MaterialScaler* scaler = _subscribedScaler.Get())
    scaler->OnScaleEnd.Remove(this, &BoxController::HandleScaleEnd);
  _subscribedScaler.Reset();
}

void BoxController::ClearTrash() {
  if (MaterialScaler* scaler = materialScaler.Get()) scaler->ActivateScaling();
}

void BoxController::DestroyObject() {
  if (INoiseCreator* noise = _noiseCreator.Get()) noise->CreateNoise();
  if (MaterialScaler* scaler = materialScaler.Get()) scaler->ActivateScaling();
  if (platform::NavMeshObstacle* obstacle = navMeshObstacle.Get()) obstacle->SetEnabled(false);
  // Done before the events, so listeners find the models already swapped, and before returning, so
  // that an explosion receiver can push the debris.
  SwapIntactForDebris(*this);
  onDestruct.Invoke();
  _onDestruct.Invoke();
}

void BoxController::HandleScaleEnd() {
  // Listeners hear of the end before the object is handed over for destruction.
  _onLiveEnd.Invoke();
  platform::Destroy(&gameObject());
}

}  // namespace game::destructibles
