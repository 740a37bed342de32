#pragma once
// The enemy combo counter as the score window sees it: the combo manager (game/enemies) implements it and
// the window finds it in the scene. Each event carries the combo's count.
#include "platform/core/event.h"

namespace game::flow {

class IEnemyCombo {
 public:
  virtual ~IEnemyCombo() = default;
  virtual platform::Event<int>& OnComboStartedEvent() = 0;
  virtual platform::Event<int>& OnComboUpdatedEvent() = 0;
  virtual platform::Event<int>& OnComboEndedEvent() = 0;
};

}  // namespace game::flow
