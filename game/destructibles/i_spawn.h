#pragma once
// An object made by a spawner. Its single event tells the spawner that the object's life has ended
// (an enemy's death, a barrel's or box's debris gone, a wall broken).
#include "platform/core/event.h"

namespace game::destructibles {

class ISpawn {
 public:
  virtual ~ISpawn() = default;
  // Subscribe and unsubscribe here.
  virtual platform::Event<>& OnLiveEnd() = 0;
};

}  // namespace game::destructibles
