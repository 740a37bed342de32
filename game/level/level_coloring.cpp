/*
 * Tints shared materials for the current level and undoes it afterwards. Start repairs the fields,
 * works out one gradient position for all pairs, and records each material's colour in _saved
 * before changing it; OnDestroy writes those colours back.
 */
#include "game/level/level_coloring.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/flow/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/material.h"

namespace game::level {

void LevelColoring::Reflect(platform::TypeBuilder<LevelColoring>& t) {
  t.Field("gradientMaterialPairs", &LevelColoring::gradientMaterialPairs)
      .Field("fullLoopCount", &LevelColoring::fullLoopCount)
      .Field("gradientOffset", &LevelColoring::gradientOffset);
}

float LevelColoring::ColorPosition(int level) const {
  // The defaults are applied here as well as in Start, because this can be called before Start has
  // repaired the fields.
  return GradientPosition(level, fullLoopCount > 0 ? fullLoopCount : kDefaultFullLoopCount,
                          std::isfinite(gradientOffset) ? gradientOffset : kDefaultGradientOffset);
}

void LevelColoring::Start() {
  const std::string where = "LevelColoring on '" + gameObject().Name() + "': ";
  if (fullLoopCount <= 0) {
    platform::Log::Error(where + "field fullLoopCount is " + std::to_string(fullLoopCount) +
                         ", not a whole number > 0; using " + std::to_string(kDefaultFullLoopCount));
    // The field itself is overwritten, so later reads see the repaired value.
    fullLoopCount = kDefaultFullLoopCount;
  }
  if (!std::isfinite(gradientOffset)) {
    platform::Log::Error(where + "field gradientOffset is not a finite number; using 0");
    gradientOffset = kDefaultGradientOffset;
  }
  const float x = ColorPosition(game::flow::GameManager::CurrentLevel());
  for (const GradientMaterialPair& pair : gradientMaterialPairs) {
    if (!pair.material) continue;
    // A material listed twice keeps the colour it had before the first.
    const bool known = std::any_of(_saved.begin(), _saved.end(),
                                   [&](const Saved& s) { return s.material == pair.material; });
    // This must come before SetMaterialColor, or the tint itself would be saved as the colour to
    // restore. The pointer is not owned, so the material has to outlive this component.
    if (!known) _saved.push_back({pair.material, pair.material->color()});
    pair.SetMaterialColor(x);
  }
}

void LevelColoring::OnDestroy() {
  for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) it->material->SetColor(it->color);
  // With the list empty, a second call would restore nothing.
  _saved.clear();
}

}  // namespace game::level
