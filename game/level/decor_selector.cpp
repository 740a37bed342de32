/*
 * Registers the decoration choices and the spawned object as level data, then drops the component
 * as soon as it awakes.
 */
#include "game/level/decor_selector.h"

#include "platform/core/engine.h"

namespace game::level {

void DecorDescription::Reflect(platform::StructBuilder<DecorDescription>& b) {
  b.Field("select", &DecorDescription::select)
      .Field("prefab", &DecorDescription::prefab)
      .Field("overrideScale", &DecorDescription::overrideScale)
      .Field("overrideRotation", &DecorDescription::overrideRotation)
      .Field("scale", &DecorDescription::scale)
      .Field("rotation", &DecorDescription::rotation)
      .Field("spawnPositionOffset", &DecorDescription::spawnPositionOffset);
}

void DecorSelector::Reflect(platform::TypeBuilder<DecorSelector>& t) {
  t.Field("decors", &DecorSelector::decors).Field("spawnedDecor", &DecorSelector::spawnedDecor);
}

void DecorSelector::Awake() {
  // Only the component is handed to Destroy. The object in spawnedDecor is not touched, so the
  // decoration stays in the level.
  platform::Destroy(this);
}

const DecorDescription* DecorSelector::CurrentDecor() const {
  for (const DecorDescription& d : decors)
    if (d.select) return &d;
  return nullptr;
}

}  // namespace game::level
