#pragma once
// An object that completes the current stage once it has been snatched ObjectsToSnatchCount times; later
// snatches do nothing.
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace game::interactables {

class FinalObjectBaseController : public platform::Component {
 public:
  // Level data.
  int ObjectsToSnatchCount = 2;
  platform::EventList<> OnObjectDestroyed;

  static void Reflect(platform::TypeBuilder<FinalObjectBaseController>& t);

  // Designer-wired: one snatch.
  void OnObjectSnatched();
};

}  // namespace game::interactables
