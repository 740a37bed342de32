/*
 * Picks the attribution app token from the environment or, failing that, from a content asset;
 * with neither, it logs both places and returns an empty string.
 */
#include "game/services/attribution_settings.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/scene/resources.h"

namespace game::services {

std::string AttributionSettings::AppToken() {
  // A variable that is set but empty counts as unset, so the asset still gets its turn.
  if (const char* env = std::getenv(kEnvironment); env && *env) return env;
  if (auto* settings = platform::Resources::LoadAsset<AttributionSettings>(kResource))
    if (!settings->appToken.empty()) return settings->appToken;
  platform::Log::Error(std::string("no attribution app token: set ") + kEnvironment +
                       " or the field appToken of " + "resources/" + kResource + ".json");
  return {};
}

}  // namespace game::services
