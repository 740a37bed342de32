#pragma once
// A column that is torn loose: a snatchable object with nothing added.
#include "game/capture/snatch_object_base.h"

namespace game::capture {

class SnatchColumn : public SnatchObjectBase {
 public:
  static void Reflect(platform::TypeBuilder<SnatchColumn>& t) { t.Base<SnatchObjectBase>(); }
};

}  // namespace game::capture
