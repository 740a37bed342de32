/*
 * Steps through the list by switching physics bodies on and off. Awake subscribes to each existing
 * object and gates its body, then MakeCurrent releases the first; each capture report switches the
 * current body off and moves the index on. _madeKinematic remembers which bodies were changed, so
 * Release can undo exactly that.
 */
#include "game/capture/capture_order.h"

#include <algorithm>

#include "game/capture/capture_object_base.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"

namespace game::capture {

void CaptureOrder::Reflect(platform::TypeBuilder<CaptureOrder>& t) {
  t.Field("order", &CaptureOrder::order)
      .Field("currentCaptureObjectBase", &CaptureOrder::currentCaptureObjectBase);
}

void CaptureOrder::Awake() {
  for (auto& ref : order) {
    CaptureObjectBase* object = ref.Get();
    if (!object) continue;
    object->OnCaptured().Add(this, &CaptureOrder::OnCaptured);
    _subscribed.emplace_back(object);
    if (platform::Rigidbody* body = object->PushableRigidbody()) Gate(*body);
  }
  // Comes after the loop, which would otherwise gate the first body again.
  MakeCurrent(0);
}

void CaptureOrder::OnDestroy() {
  // Walks the recorded subscriptions rather than the public order list, which may have changed
  // since Awake.
  for (auto& ref : _subscribed)
    if (CaptureObjectBase* object = ref.Get()) object->OnCaptured().Remove(this, &CaptureOrder::OnCaptured);
  _subscribed.clear();
}

void CaptureOrder::OnCaptured() {
  // Subscriptions last until OnDestroy, so a report may still arrive after the list is finished.
  if (_done) return;
  if (CaptureObjectBase* current = currentCaptureObjectBase.Get())
    if (platform::Rigidbody* body = current->PushableRigidbody()) body->detectCollisions = false;
  MakeCurrent(_currentCaptureObjectIndex + 1);
}

void CaptureOrder::MakeCurrent(int index) {
  const int count = static_cast<int>(order.size());
  while (index < count && !order[static_cast<size_t>(index)].Get()) ++index;
  // With entries A, missing, C, the capture of A asks for 1 and lands on 2; the capture of C asks
  // for 3, which equals the count and ends the sequence.
  _currentCaptureObjectIndex = std::min(index, count);
  if (index >= count) {
    currentCaptureObjectBase.Reset();
    _done = true;
    platform::Destroy(this);
    return;
  }
  CaptureObjectBase* current = order[static_cast<size_t>(index)].Get();
  currentCaptureObjectBase.Reset(current);
  if (platform::Rigidbody* body = current->PushableRigidbody()) Release(*body);
}

void CaptureOrder::Gate(platform::Rigidbody& body) {
  body.detectCollisions = false;
  // A body that was already kinematic is not recorded, so Release leaves it kinematic.
  if (body.isKinematic) return;
  body.isKinematic = true;
  _madeKinematic.emplace_back(&body);
}

void CaptureOrder::Release(platform::Rigidbody& body) {
  body.detectCollisions = true;
  auto it = std::find_if(_madeKinematic.begin(), _madeKinematic.end(),
                         [&](const platform::Ref<platform::Rigidbody>& r) { return r.Get() == &body; });
  if (it == _madeKinematic.end()) return;
  body.isKinematic = false;
  _madeKinematic.erase(it);
}

}  // namespace game::capture
