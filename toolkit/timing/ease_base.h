#pragma once
// Editor tooling: the list of easings the ease picker offers.
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/type_registry.h"
#include "toolkit/timing/ease_description.h"

namespace toolkit::timing {

class EaseBase : public platform::Asset {
 public:
  std::vector<EaseDescription*> easeDescriptions;

  static void Reflect(platform::TypeBuilder<EaseBase>& t) {
    t.Field("easeDescriptions", &EaseBase::easeDescriptions);
  }
};

}  // namespace toolkit::timing
