/*
 * Schedules its own object's removal, counting destroyTime seconds from Start().
 */
#include "game/destructibles/destroy_object_timer.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game::destructibles {

void DestroyObjectTimer::Start() {
  platform::Destroy(&gameObject(), destroyTime);
}

}  // namespace game::destructibles
