/*
 * Replaces unusable level data numbers in place with a fallback and logs what was wrong.
 */
#include "game/enemies/level_data_checks.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace game::enemies {

void RequireNonNegative(std::string_view component, const platform::GameObject& go, std::string_view field,
                        float& value, float fallback) {
  // Zero is accepted. Infinity would pass the comparison alone, so the finite test is needed as
  // well.
  if (std::isfinite(value) && value >= 0) return;
  platform::Log::Error(std::string(component) + " on '" + go.Name() + "': field " + std::string(field) +
                       " is " + std::to_string(value) + ", not a number >= 0; using " +
                       std::to_string(fallback));
  value = fallback;
}

}  // namespace game::enemies
