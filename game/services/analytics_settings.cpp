/*
 * Starts the analytics SDK with keys from the environment and the component's build name; an unset
 * variable leaves the config's default, because getenv's null is never assigned.
 */
#include "game/services/analytics_settings.h"

#include <cstdlib>

#include "platform/services/services.h"

namespace game::services {

void AnalyticsSettings::Initialize() const {
  platform::AnalyticsConfig config;
  if (const char* key = std::getenv("TETHER_ANALYTICS_GAME_KEY")) config.gameKey = key;
  if (const char* key = std::getenv("TETHER_ANALYTICS_SECRET_KEY")) config.secretKey = key;
  config.build = build;
  platform::Services::Analytics().Initialize(config);
}

}  // namespace game::services
