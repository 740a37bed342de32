#pragma once
// Odd numbers from level data: a value that is not finite or out of its range is logged (component, object,
// field) and replaced by the component's own default.
#include <string_view>

namespace platform {
class GameObject;
}

namespace game::flow {

void RequirePositive(std::string_view component, const platform::GameObject& go, std::string_view field,
                     float& value, float fallback);
void RequireNonNegative(std::string_view component, const platform::GameObject& go, std::string_view field,
                        float& value, float fallback);
void RequireInRange(std::string_view component, const platform::GameObject& go, std::string_view field,
                    float& value, float min, float max, float fallback);

}  // namespace game::flow
