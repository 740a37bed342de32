#pragma once
// Watches a set of capturable objects: once all of them are captured (in any order) it invokes
// allTargetsCaptured with its hint, once only; whenever a throw leaves every one of them thrown it invokes
// allTargetsPulled, every time. A target object without a capturable is passed over.
//
// Trace: "TutorialStep" with "segment" (the segment's object name) when its hint is raised.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace game::capture {
class ICapturable;
}

namespace game::missions {

class TutorialSegment : public platform::Component {
 public:
  platform::EventList<std::string> allTargetsCaptured;  // with hintText
  platform::EventList<> allTargetsPulled;
  bool autoCaptureAllTargets = false;  // level data; kept with the segment, nothing reads it
  std::vector<platform::Ref<platform::GameObject>> targets;  // level data
  std::string hintText;                                      // level data

  static void Reflect(platform::TypeBuilder<TutorialSegment>& t);

  void Start() override;
  void OnDestroy() override;

  bool IsCompleted() const { return _isCompleted; }

 private:
  void CheckCaptureProgress();
  void PushCheck();

  std::vector<platform::Ref<game::capture::ICapturable>> _targets;
  bool _isCompleted = false;
};

}  // namespace game::missions
