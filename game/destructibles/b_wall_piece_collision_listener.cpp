/*
 * Turns a strong enough contact on one wall piece into a break of the whole wall, passing the
 * manager the collision's impulse and a hit point.
 */
#include "game/destructibles/b_wall_piece_collision_listener.h"

#include "game/destructibles/b_wall_manager.h"
#include "platform/physics/collision.h"

namespace game::destructibles {

void BWallPieceCollisionListener::Reflect(platform::TypeBuilder<BWallPieceCollisionListener>& t) {
  t.Field("broken", &BWallPieceCollisionListener::broken)
      .Field("breakingImpulse", &BWallPieceCollisionListener::breakingImpulse)
      .Field("parentBWallManager", &BWallPieceCollisionListener::parentBWallManager);
}

void BWallPieceCollisionListener::OnCollisionEnter(const platform::Collision& collision) {
  if (broken) return;
  // Inclusive: at the default threshold of 3, an impulse of exactly 3 is enough.
  if (!collision.ImpulseExceeds(breakingImpulse, /*inclusive=*/true)) return;
  BWallManager* wall = parentBWallManager.Get();
  if (!wall) return;
  // A collision may carry no contact points; the piece's own position then stands in.
  const platform::Vector3 at =
      collision.ContactCount() > 0 ? collision.GetContact(0).point : transform().Position();
  wall->BreakWall(collision.impulse, at);
}

}  // namespace game::destructibles
