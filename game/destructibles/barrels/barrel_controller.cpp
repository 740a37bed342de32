/*
 * Carries a barrel from level start to removal. A hard contact or an outside call leads to
 * DestroyObject(), which swaps the models and calls Explode(); that starts the debris shrinking
 * and sends one explosion record to the receivers. The scaler's end event later arrives in
 * HandleScaleEnd(), which reports the end of life and destroys the object. The flags
 * isAlreadyBlownUp, isCaptured and isPushed are tested in DestroyObject() and not in Explode(), so
 * callers should go through the former.
 */
#include "game/destructibles/barrels/barrel_controller.h"
#include "game/flow/i_stage_puzzle_object.h"

#include <cmath>
#include <string>

#include "game/capture/i_capturable.h"
#include "game/destructibles/explosion_dispatch.h"
#include "game/destructibles/i_noise_creator.h"
#include "game/destructibles/material_scaler.h"
#include "game/flow/level_data_checks.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

namespace game::destructibles {

using game::flow::RequireNonNegative;

void BarrelController::Reflect(platform::TypeBuilder<BarrelController>& t) {
  t.Base<game::capture::CaptureObjectBase>()
      .Field("onDestruct", &BarrelController::onDestruct)
      .Field("mainCollider", &BarrelController::mainCollider)
      .Field("physicParts", &BarrelController::physicParts)
      .Field("isAlreadyBlownUp", &BarrelController::isAlreadyBlownUp)
      .Field("explosionForce", &BarrelController::explosionForce)
      .Field("explosionRadius", &BarrelController::explosionRadius)
      .Field("minImpulseToExplode", &BarrelController::minImpulseToExplode)
      .Field("vfx", &BarrelController::vfx)
      .Field("physicPartContainer", &BarrelController::physicPartContainer)
      .Field("staticPartContainer", &BarrelController::staticPartContainer)
      .Field("noiceCreator", &BarrelController::noiceCreator)
      .Field("navMeshObstacle", &BarrelController::navMeshObstacle)
      .Field("scorch", &BarrelController::scorch)
      .Field("roadLayer", &BarrelController::roadLayer)
      .Field("receiverLayer", &BarrelController::receiverLayer)
      .Field("materialScaler", &BarrelController::materialScaler)
      .Field("showRadius", &BarrelController::showRadius)
      .Field("radiusColor", &BarrelController::radiusColor)
      .Operation("DestroyObject", &BarrelController::DestroyObject)
      .Operation("ClearTrash", &BarrelController::ClearTrash);
}

void BarrelController::Awake() {
  CaptureObjectBase::Awake();
  RequireNonNegative("BarrelController", gameObject(), "explosionForce", explosionForce, 0);
  RequireNonNegative("BarrelController", gameObject(), "explosionRadius", explosionRadius, 0);
  RequireNonNegative("BarrelController", gameObject(), "minImpulseToExplode", minImpulseToExplode, 0);
  game::flow::AddPuzzleObjectListeners(gameObject(), onDestruct);
  // Level data names only the carrying object, so the interface is looked up once here. Without a
  // carrier the barrel explodes silently.
  if (platform::GameObject* carrier = noiceCreator.Get())
    _noiseCreator.Reset(carrier->GetComponent<INoiseCreator>());
  if (MaterialScaler* scaler = materialScaler.Get()) {
    scaler->OnScaleEnd.Add(this, &BarrelController::HandleScaleEnd);
    // Remembers the scaler that was really subscribed to, because the public materialScaler field
    // may point elsewhere by the time OnDestroy() unsubscribes.
    _subscribedScaler.Reset(scaler);
  }
}

void BarrelController::OnCollisionEnter(const platform::Collision& collision) {
  // Two bodies in flight meet at the contraction point on purpose; neither goes off from that contact.
  if (collision.collider)
    if (auto* other = collision.collider->GetComponentInParent<game::capture::ICapturable>();
        other && other->IsPushed())
      return;
  // Must run before isPushed is cleared below: a thrown barrel still marked as captured gets past
  // the guard in DestroyObject() only through isPushed. The test is inclusive, so with a minimum
  // of 5 an impulse of exactly 5 sets it off.
  if (collision.ImpulseExceeds(minImpulseToExplode, /*inclusive=*/true)) DestroyObject();
  // A throw that lands without going off is over.
  if (!isAlreadyBlownUp) isPushed = false;
}

void BarrelController::OnDestroy() {
  if (MaterialScaler* scaler = _subscribedScaler.Get())
    scaler->OnScaleEnd.Remove(this, &BarrelController::HandleScaleEnd);
  _subscribedScaler.Reset();
}

void BarrelController::PushPhysicParts(const ExplosionData& explosionData) {
  for (auto& part : physicParts)
    if (platform::Rigidbody* rb = part.Get())
      rb->AddExplosionForce(explosionData.ExplosionForce, explosionData.WorldExplosionPoint,
                            explosionData.ExplosionRadius);
}

void BarrelController::Explode() {
  if (MaterialScaler* scaler = materialScaler.Get()) scaler->ActivateScaling();
  LayScorch();
  if (platform::ParticleSystem* effect = vfx.Get()) effect->Play();
  // The record carries the barrel's plain force and radius; any multiplier is applied by the
  // receiver that reacts.
  ExplosionData data;
  data.WorldExplosionPoint = transform().Position();
  data.ExplosionForce = explosionForce;
  data.ExplosionRadius = explosionRadius;
  ExplosionDispatch::Run(data, receiverLayer, gameObject().Name());
}

// Shrinks the debris without an explosion. When the scaler reports its end, HandleScaleEnd()
// removes the barrel all the same.
void BarrelController::ClearTrash() {
  if (MaterialScaler* scaler = materialScaler.Get()) scaler->ActivateScaling();
}

void BarrelController::DestroyObject() {
  // Captured but not pushed means held, and returns here; captured and pushed means thrown, and
  // goes on.
  if (isAlreadyBlownUp || (isCaptured && !isPushed)) return;
  if (INoiseCreator* noise = _noiseCreator.Get()) noise->CreateNoise();
  // Set before exploding, so a nested explosion that reaches this barrel again does not set it off twice.
  isAlreadyBlownUp = true;
  if (platform::NavMeshObstacle* obstacle = navMeshObstacle.Get()) obstacle->SetEnabled(false);
  if (platform::Collider* collider = mainCollider.Get()) collider->SetEnabled(false);
  // With its collider off, a dynamic body could fall through the ground; a kinematic one ignores
  // gravity and forces.
  if (platform::Rigidbody* body = PushableRigidbody()) body->isKinematic = true;
  if (platform::GameObject* intact = staticPartContainer.Get()) intact->SetActive(false);
  // The debris has to be active before this method returns, since BarrelExplosionReceiver pushes
  // its bodies right afterwards.
  if (platform::GameObject* debris = physicPartContainer.Get()) debris->SetActive(true);
  Explode();
  // Both events come after the whole explosion, including barrels it set off in turn. Level data
  // listeners run before code subscribers.
  onDestruct.Invoke();
  _onDestruct.Invoke();
}

// Drops the mark onto the road straight below the barrel. Without a mark, or without a hit on
// roadLayer, nothing is changed.
void BarrelController::LayScorch() {
  platform::GameObject* mark = scorch.Get();
  if (!mark) return;
  platform::RaycastHit hit;
  if (!platform::Physics::Raycast(transform().Position(), platform::Vector3::Down(), hit,
                                  platform::Physics::kInfinity, roadLayer))
    return;
  platform::Transform& t = mark->transform();
  t.SetEulerAngles({90, 0, 0});
  const platform::Vector3 at = t.Position();
  // Only the height comes from the ray, while x and z stay the mark's own: road at y 1.5 puts it
  // at 1.52.
  t.SetPosition({at.x, hit.point.y + kScorchLift, at.z});
  mark->SetActive(true);
  // Stays on the road after the barrel is gone.
  t.SetParent(nullptr, /*worldPositionStays=*/true);
}

void BarrelController::HandleScaleEnd() {
  // Raised before Destroy(), so that listeners are called while the barrel still exists.
  _onLiveEnd.Invoke();
  platform::Destroy(&gameObject());
}

}  // namespace game::destructibles
