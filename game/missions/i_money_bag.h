#pragma once
// A money bag as the money goal counts it: the economy's bag implements it.
#include "platform/core/event.h"

namespace game::missions {

class IMoneyBag {
 public:
  virtual ~IMoneyBag() = default;
  // Raised when the player touches the bag.
  virtual platform::Event<>& OnCollectEvent() = 0;
};

}  // namespace game::missions
