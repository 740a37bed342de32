#pragma once
// A noise source that keeps announcing its position every frame while it waits to be checked.
#include "game/destructibles/noise_creator.h"

namespace game::enemies {

class NoiseSpammer : public game::destructibles::NoiseCreator {
 public:
  static void Reflect(platform::TypeBuilder<NoiseSpammer>& t);
  void Update() override;
};

}  // namespace game::enemies
