#pragma once
// Bends a hand's fingers with the global "_ClawBend" wave: the object turns about `axis` (local) by
// wave × maxAngle degrees from its pose at start. The fingers of a dead enemy stay as they are.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace game::enemies {

class EnemyController;

class ClawBendFollower : public platform::Component {
 public:
  platform::Vector3 axis = platform::Vector3::Right();  // level data
  float maxAngle = 60;                                  // level data, degrees at a wave of 1

  static void Reflect(platform::TypeBuilder<ClawBendFollower>& t);

  void Start() override;
  void LateUpdate() override;

 private:
  platform::Quaternion _rest;
  platform::Ref<EnemyController> _enemy;
};

}  // namespace game::enemies
