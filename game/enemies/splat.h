#pragma once
// Gives a fresh splat decal a random look at creation: one of splatMats, a whole-degree turn about the
// surface normal (the decal's up), and a size of 0.5 to 1.2 times its own; then it removes itself.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class Material;
class Renderer;
}  // namespace platform

namespace game::enemies {

class Splat : public platform::Component {
 public:
  static constexpr float kMinScale = 0.5f;
  static constexpr float kMaxScale = 1.2f;

  std::vector<platform::Material*> splatMats;      // level data
  platform::Ref<platform::Renderer> meshRenderer;  // level data

  static void Reflect(platform::TypeBuilder<Splat>& t);

  void Awake() override;
};

}  // namespace game::enemies
