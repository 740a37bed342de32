/*
 * Keeps a list of the capture objects whose colliders have entered the trigger, and at a fixed
 * rhythm pushes the bodies of those not captured. Trigger events fill and empty the list, while
 * the physics step counts, prunes dead or inactive entries and then shakes the rest. Captured
 * objects stay listed, so shaking resumes if they lose that state while still inside.
 */
#include "game/capture/capture_object_shake_zone.h"

#include <algorithm>

#include "game/capture/capture_object_base.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"

namespace game::capture {

void CaptureObjectShakeZone::Reflect(platform::TypeBuilder<CaptureObjectShakeZone>& t) {
  t.Field("forceMode", &CaptureObjectShakeZone::forceMode)
      .Field("shakingForce", &CaptureObjectShakeZone::shakingForce)
      .Field("captureObjectsInShakeZone", &CaptureObjectShakeZone::captureObjectsInShakeZone)
      .Field("shakeFrequency", &CaptureObjectShakeZone::shakeFrequency)
      .Field("physicsStepCounter", &CaptureObjectShakeZone::physicsStepCounter);
}

void CaptureObjectShakeZone::OnTriggerEnter(platform::Collider& other) {
  CaptureObjectBase* object = other.gameObject().GetComponent<CaptureObjectBase>();
  if (!object) return;
  // An object with several colliders can enter more than once; a second entry would give it two
  // pushes per shake.
  for (auto& listed : captureObjectsInShakeZone)
    if (listed.Get() == object) return;
  captureObjectsInShakeZone.emplace_back(object);
}

void CaptureObjectShakeZone::OnTriggerExit(platform::Collider& other) {
  CaptureObjectBase* object = other.gameObject().GetComponent<CaptureObjectBase>();
  if (!object) return;
  auto it = std::find_if(captureObjectsInShakeZone.begin(), captureObjectsInShakeZone.end(),
                         [&](const platform::Ref<CaptureObjectBase>& r) { return r.Get() == object; });
  if (it != captureObjectsInShakeZone.end()) captureObjectsInShakeZone.erase(it);
}

void CaptureObjectShakeZone::FixedUpdate() {
  // With frequency 3 the counter runs 1, 2, 0 and shakes on 0. The modulo also brings the counter
  // back into range if the frequency is lowered while running.
  physicsStepCounter = (physicsStepCounter + 1) % EffectiveFrequency();
  if (physicsStepCounter != 0) return;
  std::erase_if(captureObjectsInShakeZone, [](const platform::Ref<CaptureObjectBase>& r) {
    CaptureObjectBase* object = r.Get();
    if (!object) return true;
    platform::Transform* pushable = object->PushableTransform();
    return !pushable || !pushable->gameObject().ActiveInHierarchy();
  });
  // A copy: a push never changes the list, but a handle may go stale between entries.
  std::vector<platform::Ref<CaptureObjectBase>> listed = captureObjectsInShakeZone;
  for (auto& ref : listed)
    if (CaptureObjectBase* object = ref.Get(); object && !object->IsCaptured()) Shake(*object);
}

void CaptureObjectShakeZone::Shake(CaptureObjectBase& object) const {
  platform::Rigidbody* body = object.PushableRigidbody();
  if (!body) return;
  const platform::Vector3 r = platform::Random::OnUnitSphere();
  // Dropping y keeps the aim level with the centre of mass, at most 1 unit away; pushing up
  // off-centre is what tilts the body.
  const platform::Vector3 aim = body->WorldCenterOfMass() + platform::Vector3(r.x, 0, r.z);
  // The body's bounds: the colliders on its object and below it that belong to it.
  bool any = false;
  platform::Bounds bounds;
  // Child colliders attached to another body must not widen the box.
  for (platform::Collider* c : body->gameObject().GetComponentsInChildren<platform::Collider>())
    if (c->AttachedRigidbody() == body) {
      if (!any)
        bounds = c->Bounds();
      else
        bounds.Encapsulate(c->Bounds());
      any = true;
    }
  // Clamping keeps the push within the box on bodies narrower than the offset.
  const platform::Vector3 at = any ? bounds.ClosestPoint(aim) : aim;
  // With force 5 and a 0.02 s step, each push is 0.1 upward.
  body->AddForceAtPosition(platform::Vector3(0, shakingForce * platform::Time::FixedDeltaTime(), 0), at,
                           forceMode);
}

}  // namespace game::capture
