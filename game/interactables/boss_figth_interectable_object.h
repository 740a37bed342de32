#pragma once
// What a generated room drives while it is being fought: blocked on entry, opened when cleared. Both do
// nothing here.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::interactables {

class BossFigthInterectableObject : public platform::Component {
 public:
  static void Reflect(platform::TypeBuilder<BossFigthInterectableObject>& t) {
    t.Operation("BlockBridge", &BossFigthInterectableObject::BlockBridge)
        .Operation("OpenBridge", &BossFigthInterectableObject::OpenBridge);
  }

  virtual void BlockBridge() {}
  virtual void OpenBridge() {}
};

}  // namespace game::interactables
