#pragma once
// An editing aid: the decoration chosen while the level was made is already part of the level data, so at
// creation the component removes itself.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace game::level {

struct DecorDescription {
  bool select = false;
  std::string prefab;  // template path
  bool overrideScale = false;
  bool overrideRotation = false;
  platform::Vector3 scale{1, 1, 1};
  platform::Vector3 rotation;  // Euler degrees
  platform::Vector3 spawnPositionOffset;

  static void Reflect(platform::StructBuilder<DecorDescription>& b);
};

class DecorSelector : public platform::Component {
 public:
  // Level data.
  std::vector<DecorDescription> decors;
  platform::Ref<platform::GameObject> spawnedDecor;

  static void Reflect(platform::TypeBuilder<DecorSelector>& t);
  void Awake() override;

 private:
  // The first description whose select is set; null when none is.
  const DecorDescription* CurrentDecor() const;
};

}  // namespace game::level
