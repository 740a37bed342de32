/*
 * Breaks a piece of scenery by switching it from intact to debris, then leaves it to the scaler to
 * say when the whole object goes. DestroyObject makes the swap and starts the shrinking; the
 * scaler's end event later reaches HandleScaleEnd, which removes the object. That link exists only
 * for the scaler that was set when Start ran, so a scaler assigned afterwards shrinks the debris
 * without removing this object.
 */
#include "game/destructibles/destructible_object.h"

#include "game/destructibles/material_scaler.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace game::destructibles {

void DestructibleObject::Reflect(platform::TypeBuilder<DestructibleObject>& t) {
  t.Field("staticPartContainer", &DestructibleObject::staticPartContainer)
      .Field("physicPartContainer", &DestructibleObject::physicPartContainer)
      .Field("mainCollider", &DestructibleObject::mainCollider)
      .Field("mainPhysicPart", &DestructibleObject::mainPhysicPart)
      .Field("physicParts", &DestructibleObject::physicParts)
      .Field("staticCollidersContainer", &DestructibleObject::staticCollidersContainer)
      .Field("materialScaler", &DestructibleObject::materialScaler)
      .Operation("DestroyObject", &DestructibleObject::DestroyObject)
      .Operation("ClearTrash", &DestructibleObject::ClearTrash)
      .Operation("AddMaterialScaler", &DestructibleObject::AddMaterialScaler);
}

void DestructibleObject::Start() {
  if (MaterialScaler* scaler = materialScaler.Get()) {
    scaler->OnScaleEnd.Add(this, &DestructibleObject::HandleScaleEnd);
    // Remembers which scaler was really subscribed: AddMaterialScaler can replace materialScaler
    // later, and OnDestroy must unsubscribe from the same one.
    _subscribedScaler.Reset(scaler);
  }
}

void DestructibleObject::OnDestroy() {
  if (MaterialScaler* scaler = _subscribedScaler.Get())
    scaler->OnScaleEnd.Remove(this, &DestructibleObject::HandleScaleEnd);
}

void DestructibleObject::ClearTrash() {
  if (MaterialScaler* scaler = materialScaler.Get()) scaler->ActivateScaling();
}

void DestructibleObject::DestroyObject() {
  if (platform::Rigidbody* body = mainPhysicPart.Get()) body->isKinematic = true;
  if (platform::Collider* collider = mainCollider.Get()) collider->SetEnabled(false);
  if (platform::GameObject* colliders = staticCollidersContainer.Get()) colliders->SetActive(false);
  if (platform::GameObject* intact = staticPartContainer.Get()) intact->SetActive(false);
  // Comes after the intact colliders are switched off, so the debris bodies do not start out
  // overlapping them.
  if (platform::GameObject* debris = physicPartContainer.Get()) debris->SetActive(true);
  if (MaterialScaler* scaler = materialScaler.Get()) scaler->ActivateScaling();
  // Raised last, so listeners find the swap already made.
  _onDestruct.Invoke();
}

void DestructibleObject::AddMaterialScaler() {
  MaterialScaler* scaler = gameObject().GetComponent<MaterialScaler>();
  if (!scaler) scaler = gameObject().AddComponent<MaterialScaler>();
  materialScaler.Reset(scaler);
  // This call replaces the scaler's list, so repeating the step does not list the debris twice.
  scaler->AddRendererParts(physicParts);
}

void DestructibleObject::HandleScaleEnd() {
  platform::Destroy(&gameObject());
}

}  // namespace game::destructibles
