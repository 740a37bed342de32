#pragma once
// Keeps its object between two targets: at `weight` (0..1) of the way from target1 to target2 in x and z, and
// at a fixed height while lockYPosition (else at the same interpolation of the two heights). Every frame.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::capture {

class ObjectsMidPointSetter : public platform::Component {
 public:
  platform::Ref<platform::Transform> target1;  // level data
  platform::Ref<platform::Transform> target2;  // level data
  float weight = 0.5f;                         // level data, clamped to 0..1
  bool lockYPosition = true;                   // level data
  float yPositon = 0;                          // level data: the height while lockYPosition (spelled so)

  static void Reflect(platform::TypeBuilder<ObjectsMidPointSetter>& t);

  void Update() override { UpdatePosition(); }

  // Nothing while either target is missing.
  void UpdatePosition();
};

}  // namespace game::capture
