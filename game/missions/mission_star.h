#pragma once
// One star threshold of a mission: earned once progress (count / target) reaches it.
#include "platform/core/field_codec.h"

namespace game::missions {

struct MissionStar {
  float minimumProgressValueToGet = 0;  // a fraction of the target, 0..1 in the editor

  float MinimumProgressValueToGet() const { return minimumProgressValueToGet; }
  static void Reflect(platform::StructBuilder<MissionStar>& s) {
    s.Field("minimumProgressValueToGet", &MissionStar::minimumProgressValueToGet);
  }
};

}  // namespace game::missions
