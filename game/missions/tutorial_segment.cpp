/*
 * Follows the capture and throw events of a group of objects and reports when the whole group has
 * reached either state. Start() resolves the level's target objects to capturables and subscribes
 * to them. Each event then rescans the list instead of counting, so a repeated event from one
 * object cannot be counted twice. _isCompleted latches the capture report, while the throw report
 * has no latch.
 */
#include "game/missions/tutorial_segment.h"

#include "game/capture/i_capturable.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"

namespace game::missions {

void TutorialSegment::Reflect(platform::TypeBuilder<TutorialSegment>& t) {
  t.Field("allTargetsCaptured", &TutorialSegment::allTargetsCaptured)
      .Field("allTargetsPulled", &TutorialSegment::allTargetsPulled)
      .Field("autoCaptureAllTargets", &TutorialSegment::autoCaptureAllTargets)
      .Field("targets", &TutorialSegment::targets)
      .Field("hintText", &TutorialSegment::hintText);
}

void TutorialSegment::Start() {
  for (auto& ref : targets) {
    platform::GameObject* target = ref.Get();
    auto* capturable = target ? target->GetComponent<game::capture::ICapturable>() : nullptr;
    if (!capturable) continue;
    _targets.emplace_back(capturable);
    capturable->OnCaptured().Add(this, &TutorialSegment::CheckCaptureProgress);
    capturable->OnPush().Add(this, &TutorialSegment::PushCheck);
  }
}

void TutorialSegment::OnDestroy() {
  for (auto& ref : _targets)
    if (game::capture::ICapturable* c = ref.Get()) {
      c->OnCaptured().Remove(this, &TutorialSegment::CheckCaptureProgress);
      c->OnPush().Remove(this, &TutorialSegment::PushCheck);
    }
  _targets.clear();
}

void TutorialSegment::CheckCaptureProgress() {
  if (_isCompleted || _targets.empty()) return;
  for (auto& ref : _targets) {
    game::capture::ICapturable* c = ref.Get();
    // A target that no longer exists does not hold up the group: with one of three gone, the other
    // two decide.
    if (c && !c->IsCaptured()) return;
  }
  // Set before the event, so a listener that causes another capture check cannot raise it again.
  _isCompleted = true;
  platform::Trace::Emit("TutorialStep", {{"segment", gameObject().Name()}});
  allTargetsCaptured.Invoke(hintText);
}

void TutorialSegment::PushCheck() {
  for (auto& ref : _targets) {
    game::capture::ICapturable* c = ref.Get();
    if (c && !c->IsPushed()) return;
  }
  allTargetsPulled.Invoke();
}

}  // namespace game::missions
