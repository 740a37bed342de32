#pragma once
// A directional light (the sun): shines along its object's forward.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"

namespace platform {

enum class LightShadows { None, Hard, Soft };
template <>
struct EnumNames<LightShadows> {
  static const std::vector<std::string>* Get() {
    static const std::vector<std::string> names{"None", "Hard", "Soft"};
    return &names;
  }
};

class Light : public Component {
 public:
  Color color = Color::White();
  float intensity = 1;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.6f;  // 0 no darkening .. 1 black

  static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace platform
