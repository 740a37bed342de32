#pragma once
// Watches a group of capturable objects and invokes onAllObjectPulled whenever one of them is captured while
// all the others are still captured: columns that stay captured once torn down, or objects held all at once.
// A thrown object is no longer captured, so objects captured and thrown one by one never fire it. It can
// fire again whenever the condition arises again.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/type_registry.h"

namespace game::capture {

class ICapturable;

class PullHub : public platform::Component {
 public:
  platform::EventList<> onAllObjectPulled;
  // Level data: the watched objects, each with a capturable on its own object.
  std::vector<platform::Ref<platform::Transform>> pullableObjects;

  static void Reflect(platform::TypeBuilder<PullHub>& t);

  void Awake() override;
  void OnDestroy() override;

  void Check();
  // The watched capturables, in the order of pullableObjects (objects without one are left out).
  const std::vector<platform::Ref<ICapturable>>& Pullables() const { return _pullables; }

 private:
  std::vector<platform::Ref<ICapturable>> _pullables;
};

}  // namespace game::capture
