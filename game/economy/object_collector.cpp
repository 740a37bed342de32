/*
 * Collects pickups by polling contact: Start hooks OnStay to the listener's stay event, and
 * OnDestroy unhooks the same object and method pair.
 */
#include "game/economy/object_collector.h"

#include "game/capture/collider_listener.h"
#include "game/economy/i_collectable_object.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace game::economy {

void ObjectCollector::Reflect(platform::TypeBuilder<ObjectCollector>& t) {
  t.Field("colliderListener", &ObjectCollector::colliderListener);
}

void ObjectCollector::Start() {
  if (auto* listener = colliderListener.Get())
    listener->OnTriggerStayEvent.Add(this, &ObjectCollector::OnStay);
}

void ObjectCollector::OnDestroy() {
  if (auto* listener = colliderListener.Get())
    listener->OnTriggerStayEvent.Remove(this, &ObjectCollector::OnStay);
}

void ObjectCollector::OnStay(platform::Collider& other) {
  // The pickup may sit on a parent of the collider's object. Because this runs on stay, one that
  // refuses now is asked again at a later event.
  auto* collectable = other.gameObject().GetComponentInParent<ICollectableObject>(true);
  if (collectable && collectable->IsCanBeCollected()) collectable->Collect();
}

}  // namespace game::economy
