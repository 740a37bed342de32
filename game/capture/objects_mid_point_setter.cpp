/*
 * Places the object on the line between two targets, leaving it where it is while either is
 * missing; the same step runs every frame and as a reflected operation.
 */
#include "game/capture/objects_mid_point_setter.h"

#include <algorithm>

namespace game::capture {

void ObjectsMidPointSetter::Reflect(platform::TypeBuilder<ObjectsMidPointSetter>& t) {
  t.Field("target1", &ObjectsMidPointSetter::target1)
      .Field("target2", &ObjectsMidPointSetter::target2)
      .Field("weight", &ObjectsMidPointSetter::weight)
      .Field("lockYPosition", &ObjectsMidPointSetter::lockYPosition)
      .Field("yPositon", &ObjectsMidPointSetter::yPositon)
      .Operation("UpdatePosition", &ObjectsMidPointSetter::UpdatePosition);
}

void ObjectsMidPointSetter::UpdatePosition() {
  if (!target1 || !target2) return;
  const platform::Vector3 a = target1->Position();
  const platform::Vector3 b = target2->Position();
  const float w = std::clamp(weight, 0.0f, 1.0f);
  // With a.x = 2, b.x = 10 and weight 0.25, x becomes 2 + 8 * 0.25 = 4.
  const platform::Vector3 mid = a + (b - a) * w;
  transform().SetPosition(platform::Vector3(mid.x, lockYPosition ? yPositon : mid.y, mid.z));
}

}  // namespace game::capture
