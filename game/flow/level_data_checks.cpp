/*
 * Checks one float from level data in place: a value that passes is left untouched and unlogged, a
 * rejected one goes to Replace, which overwrites the caller's variable. Nothing is returned, so a
 * caller simply reads its field afterwards.
 */
#include "game/flow/level_data_checks.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace game::flow {

namespace {
void Replace(std::string_view component, const platform::GameObject& go, std::string_view field, float& value,
             const std::string& wanted, float fallback) {
  platform::Log::Error(std::string(component) + " on '" + go.Name() + "': field " + std::string(field) +
                       " is " + std::to_string(value) + ", not " + wanted + "; using " +
                       std::to_string(fallback));
  // Comes after the log call, which still needs the rejected number.
  value = fallback;
}
}  // namespace

void RequirePositive(std::string_view component, const platform::GameObject& go, std::string_view field,
                     float& value, float fallback) {
  // Zero is rejected too: 0 with a fallback of 1.5 becomes 1.5.
  if (!(std::isfinite(value) && value > 0)) Replace(component, go, field, value, "a number > 0", fallback);
}

void RequireNonNegative(std::string_view component, const platform::GameObject& go, std::string_view field,
                        float& value, float fallback) {
  if (!(std::isfinite(value) && value >= 0)) Replace(component, go, field, value, "a number >= 0", fallback);
}

void RequireInRange(std::string_view component, const platform::GameObject& go, std::string_view field,
                    float& value, float min, float max, float fallback) {
  // Both ends are accepted: in 0..1, 1 stays and 1.5 is replaced. The fallback itself is not
  // checked.
  if (!(std::isfinite(value) && value >= min && value <= max))
    Replace(component, go, field, value, "a number in " + std::to_string(min) + ".." + std::to_string(max),
            fallback);
}

}  // namespace game::flow
