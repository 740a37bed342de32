#pragma once
// The one way an explosion reaches its receivers:
//   1. every collider overlapping the sphere (centre, radius) on `receiverLayer` is gathered, in the
//      physics query's order (inactive objects and disabled colliders are not found);
//   2. each collider whose own object (not a parent or child) carries an IExplosionReceiver adds that
//      receiver to the list, with no de-duplication: a receiver with two colliders in range reacts twice;
//   3. the list, complete before anyone reacts, is walked in order, so a receiver switched off by an
//      earlier reaction still reacts in this walk.
// A reaction that sets off another creator runs that creator's whole dispatch before the walk goes on.
// Each dispatch records {"event": "Explosion", object, position, radius, receivers} in the trace when its
// list is complete, so the trace lists nested explosions in the order they went off.
#include <string_view>

#include "game/destructibles/explosion_data.h"

namespace game::destructibles {

class ExplosionDispatch {
 public:
  // Returns how many receivers were reached (list entries, duplicates included).
  static int Run(const ExplosionData& explosionData, int receiverLayer, std::string_view creatorName);
};

}  // namespace game::destructibles
