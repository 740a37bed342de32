#pragma once
// Values every material sees, e.g. Shader::SetGlobalFloat("_GlobalTime", t). Kept per engine.
#include <string_view>

namespace platform {

class Shader {
 public:
  static void SetGlobalFloat(std::string_view name, float value);
  static float GetGlobalFloat(std::string_view name);  // 0 when never set
};

}  // namespace platform

// The render folder's names also read as platform::render::Shader.
namespace platform::render {
using platform::Shader;
}  // namespace platform::render
