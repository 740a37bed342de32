#pragma once
// Fires once every listed lever has finished a toggle (a lever toggled twice counts twice).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace game::interactables {

class LeverController;

class LeversHubController : public platform::Component {
 public:
  std::vector<platform::Ref<LeverController>> levers;  // level data
  platform::EventList<> OnLeversActivated;

  static void Reflect(platform::TypeBuilder<LeversHubController>& t);
  void Start() override;
  void OnDestroy() override;
  void LeverPulled();
  int PulledLevers() const { return _pulledLevers; }

 private:
  int _pulledLevers = 0;
};

}  // namespace game::interactables
