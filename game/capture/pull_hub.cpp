/*
 * Turns the capture events of a group into one event. Awake subscribes Check to the capturables it
 * finds and keeps references to them; each capture then rescans the whole group, so no count has
 * to be kept in step with throws or resets. OnDestroy takes the subscriptions off again.
 */
#include "game/capture/pull_hub.h"

#include <string>

#include "game/capture/i_capturable.h"
#include "platform/core/log.h"

namespace game::capture {

void PullHub::Reflect(platform::TypeBuilder<PullHub>& t) {
  t.Field("onAllObjectPulled", &PullHub::onAllObjectPulled)
      .Field("pullableObjects", &PullHub::pullableObjects)
      .Operation("Check", &PullHub::Check);
}

void PullHub::Awake() {
  for (size_t i = 0; i < pullableObjects.size(); ++i) {
    platform::Transform* object = pullableObjects[i].Get();
    ICapturable* capturable = object ? object->gameObject().GetComponent<ICapturable>() : nullptr;
    if (!capturable) {
      platform::Log::Warning("PullHub on '" + gameObject().Name() + "': pullableObjects[" +
                             std::to_string(i) +
                             "] is missing or has no capturable component; it is not watched");
      continue;
    }
    capturable->OnCaptured().Add(this, &PullHub::Check);
    _pullables.emplace_back(capturable);
  }
}

void PullHub::OnDestroy() {
  for (auto& pullable : _pullables)
    if (ICapturable* capturable = pullable.Get()) capturable->OnCaptured().Remove(this, &PullHub::Check);
  _pullables.clear();
}

void PullHub::Check() {
  // A watched object that was destroyed can never be captured again.
  for (auto& pullable : _pullables) {
    ICapturable* capturable = pullable.Get();
    if (!capturable || !capturable->IsCaptured()) return;
  }
  // An empty group passes the loop above, so without this test Check run as an operation would
  // fire the event with nothing watched.
  if (_pullables.empty()) return;
  onAllObjectPulled.Invoke();
}

}  // namespace game::capture
