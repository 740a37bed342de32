#pragma once
// The player character as the level flow sees it. The player controller implements it, so that this module
// does not depend on the player's; GameManager finds it in the scene and listens for revivals.
#include "platform/core/event.h"

namespace game::flow {

class IPlayerCharacter {
 public:
  virtual ~IPlayerCharacter() = default;
  // Raised when a dead player is brought back.
  virtual platform::Event<>& OnPlayerRevivedEvent() = 0;
};

}  // namespace game::flow
