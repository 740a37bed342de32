#pragma once
// Colours a hand-made level's shared materials (its ground, walls and props) along gradients by the level
// index, as the level generator does for generated levels: before the first frame each material takes its
// gradient's colour at gradientOffset + (level mod fullLoopCount) / fullLoopCount. The materials are shared
// for the run, so when the level goes each gets back the colour it had before, and the next scene starts
// from its content colours.
//
// A loop count of 0 or less, or an offset that is not a finite number, is logged with the object and field
// and replaced by the default.
#include <vector>

#include "game/level/gradient_material_pair.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"

namespace game::level {

class LevelColoring : public platform::Component {
 public:
  static constexpr int kDefaultFullLoopCount = 12;
  static constexpr float kDefaultGradientOffset = 0;

  // Level data.
  std::vector<GradientMaterialPair> gradientMaterialPairs;
  int fullLoopCount = kDefaultFullLoopCount;  // levels after which the colours repeat; > 0
  float gradientOffset = kDefaultGradientOffset;

  static void Reflect(platform::TypeBuilder<LevelColoring>& t);
  void Start() override;
  void OnDestroy() override;

  // The gradient position of `level` with this component's loop count and offset.
  float ColorPosition(int level) const;

 private:
  struct Saved {
    platform::Material* material;
    platform::Color color;
  };
  std::vector<Saved> _saved;  // each coloured material once, with the colour it had before
};

}  // namespace game::level
