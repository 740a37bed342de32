#pragma once
// A relay for designer-wired chains: Complete() raises OnComplete, then invokes stageComplete.
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace game::missions {

class StageCompleter : public platform::Component {
 public:
  platform::Event<> OnComplete;
  platform::EventList<> stageComplete;  // level data

  static void Reflect(platform::TypeBuilder<StageCompleter>& t) {
    t.Field("stageComplete", &StageCompleter::stageComplete).Operation("Complete", &StageCompleter::Complete);
  }

  void Complete() {
    OnComplete.Invoke();
    stageComplete.Invoke();
  }
};

}  // namespace game::missions
