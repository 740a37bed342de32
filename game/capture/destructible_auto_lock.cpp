/*
 * Ties an auto-lock marker to the destructible found from its own object upward: Awake subscribes
 * a handler that switches the marker off, and OnDestroy removes it by its id.
 */
#include "game/capture/destructible_auto_lock.h"

#include "game/destructibles/i_destructible.h"
#include "platform/core/game_object.h"

namespace game::capture {

void DestructibleAutoLock::Awake() {
  AutoLock::Awake();
  auto* destructible = GetComponentInParent<game::destructibles::IDestructible>(true);
  if (!destructible) return;
  _destructible.Reset(destructible);
  _subscription = destructible->OnDestruct().Add([this] { SwitchOff(); }, this);
}

void DestructibleAutoLock::OnDestroy() {
  if (auto* d = _destructible.Get()) d->OnDestruct().Remove(_subscription);
}

}  // namespace game::capture
