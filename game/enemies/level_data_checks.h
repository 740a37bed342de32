#pragma once
// Odd numbers from level data: a value that is not finite or below zero is logged (component, object,
// field) and replaced by the component's own default.
#include <string_view>

namespace platform {
class GameObject;
}

namespace game::enemies {

void RequireNonNegative(std::string_view component, const platform::GameObject& go, std::string_view field,
                        float& value, float fallback);

}  // namespace game::enemies
