/*
 * Copies a level's settings into the current physics world once, when the component awakes. Each
 * field is checked by itself, so a bad value is logged and skipped while the others still apply.
 */
#include "platform/physics/physics_settings.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"

namespace platform {

void PhysicsSettings::Reflect(TypeBuilder<PhysicsSettings>& t) {
  t.Field("gravity", &PhysicsSettings::gravity)
      .Field("ignoreLayerCollisions", &PhysicsSettings::ignoreLayerCollisions)
      .Field("fallLimit", &PhysicsSettings::fallLimit);
}

void PhysicsSettings::Awake() {
  if (gravity.IsFinite()) {
    Physics::SetGravity(gravity);
  } else {
    Log::Error("PhysicsSettings on '" + gameObject().Name() +
               "', field 'gravity': not a finite vector; kept the default");
  }
  // Only NaN is refused here; an infinite limit passes through, unlike gravity, which must be
  // finite.
  if (std::isnan(fallLimit)) {
    Log::Error("PhysicsSettings on '" + gameObject().Name() + "', field 'fallLimit': not a number; kept " +
               std::to_string(Physics::FallLimit()));
  } else {
    Physics::SetFallLimit(fallLimit);
  }
  // Entries only add ignored pairs. [9, 12] is applied, while [9] or [9, 32] is logged and the
  // loop goes on.
  for (const auto& pair : ignoreLayerCollisions) {
    if (pair.size() != 2 || pair[0] < 0 || pair[0] > 31 || pair[1] < 0 || pair[1] > 31) {
      Log::Error("PhysicsSettings on '" + gameObject().Name() +
                 "', field 'ignoreLayerCollisions': every entry must be two layers 0..31; entry skipped");
      continue;
    }
    Physics::IgnoreLayerCollision(pair[0], pair[1], true);
  }
}

}  // namespace platform
