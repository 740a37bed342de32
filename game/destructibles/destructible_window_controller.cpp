/*
 * Shatters a window when something hits it hard enough, or when other code calls DestroyObject
 * directly. A collision passes the impulse test, asks for slow motion and then joins the same
 * DestroyObject path, so a direct call breaks the window without slow motion. Breaking starts the
 * scaler, whose end event leads to HandleScaleEnd and the removal of the window. Awake must have
 * run first, since it finds the noise source and subscribes to the scaler.
 */
#include "game/destructibles/destructible_window_controller.h"

#include "game/destructibles/i_noise_creator.h"
#include "game/destructibles/material_scaler.h"
#include "game/effects/effect_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace game::destructibles {

void DestructibleWindowController::Reflect(platform::TypeBuilder<DestructibleWindowController>& t) {
  t.Field("noiseCreator", &DestructibleWindowController::noiseCreator)
      .Field("minImpulseVelocityToDestroy", &DestructibleWindowController::minImpulseVelocityToDestroy)
      .Field("physicPartContainer", &DestructibleWindowController::physicPartContainer)
      .Field("staticPartContainer", &DestructibleWindowController::staticPartContainer)
      .Field("mainCollider", &DestructibleWindowController::mainCollider)
      .Field("mainPhysicPart", &DestructibleWindowController::mainPhysicPart)
      .Field("physicParts", &DestructibleWindowController::physicParts)
      .Field("materialScaler", &DestructibleWindowController::materialScaler)
      .Field("navMeshObstacle", &DestructibleWindowController::navMeshObstacle)
      .Operation("DestroyObject", &DestructibleWindowController::DestroyObject)
      .Operation("ClearTrash", &DestructibleWindowController::ClearTrash);
}

void DestructibleWindowController::Awake() {
  // Level data names the object that carries the noise source; the interface is looked up on it
  // once here and kept for DestroyObject.
  if (platform::GameObject* carrier = noiseCreator.Get())
    _noiseCreator.Reset(carrier->GetComponent<INoiseCreator>());
  if (MaterialScaler* scaler = materialScaler.Get()) {
    scaler->OnScaleEnd.Add(this, &DestructibleWindowController::HandleScaleEnd);
    // Kept apart from the public materialScaler field so that OnDestroy unsubscribes from this
    // very scaler even if the field has changed.
    _subscribedScaler.Reset(scaler);
  }
}

void DestructibleWindowController::OnDestroy() {
  if (MaterialScaler* scaler = _subscribedScaler.Get())
    scaler->OnScaleEnd.Remove(this, &DestructibleWindowController::HandleScaleEnd);
}

void DestructibleWindowController::OnCollisionEnter(const platform::Collision& collision) {
  // The limit itself counts as a hit: with the default of 30, an impulse of exactly 30 shatters
  // the window and 29.9 leaves it whole.
  if (!collision.ImpulseExceeds(minImpulseVelocityToDestroy, /*inclusive=*/true)) return;
  if (game::effects::EffectManager* effects = game::effects::EffectManager::OfLevel())
    effects->ActivateSlowMo(transform().Position());
  DestroyObject();
}

void DestructibleWindowController::ClearTrash() {
  if (MaterialScaler* scaler = materialScaler.Get()) scaler->ActivateScaling();
}

void DestructibleWindowController::DestroyObject() {
  if (INoiseCreator* noise = _noiseCreator.Get()) noise->CreateNoise();
  if (MaterialScaler* scaler = materialScaler.Get()) scaler->ActivateScaling();
  // The obstacle goes with the glass, so it no longer blocks navigation through the opening.
  if (platform::NavMeshObstacle* obstacle = navMeshObstacle.Get()) obstacle->SetEnabled(false);
  SwapIntactForDebris(*this);
  platform::Trace::Emit("Destroyed", {{"object", gameObject().Name()}});
  _onDestruct.Invoke();
}

// Called from within the scaler's Update, which goes on using its own fields after the event; the
// removal must therefore stay deferred to the end of the frame.
void DestructibleWindowController::HandleScaleEnd() {
  platform::Destroy(&gameObject());
}

}  // namespace game::destructibles
