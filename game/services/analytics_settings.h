#pragma once
// The analytics SDK's settings carrier, copied once per run. Its keys are secrets: they come from the
// environment (TETHER_ANALYTICS_GAME_KEY, TETHER_ANALYTICS_SECRET_KEY), never from content or code.
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace game::services {

class AnalyticsSettings : public platform::Component {
 public:
  std::string build = "dev";  // level data: the build name reported with events

  static void Reflect(platform::TypeBuilder<AnalyticsSettings>& t) {
    t.Field("build", &AnalyticsSettings::build);
  }
  // Initialises the analytics SDK with these settings.
  void Initialize() const;
};

}  // namespace game::services
