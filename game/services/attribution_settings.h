#pragma once
// Where the attribution SDK's app token comes from. It is a setting, never a constant in code: the
// environment variable TETHER_ATTRIBUTION_TOKEN wins, else the content asset "Settings/Attribution". It is
// passed to the SDK unchanged and never logged or traced; the SDK adapters mask it wherever they show it.
#include <string>

#include "platform/core/asset.h"
#include "platform/core/type_registry.h"

namespace game::services {

class AttributionSettings : public platform::Asset {
 public:
  static constexpr const char* kResource = "Settings/Attribution";
  static constexpr const char* kEnvironment = "TETHER_ATTRIBUTION_TOKEN";

  std::string appToken;

  static void Reflect(platform::TypeBuilder<AttributionSettings>& t) {
    t.Field("appToken", &AttributionSettings::appToken);
  }

  // The token in use, or empty (with an error in the log) when neither setting gives one.
  static std::string AppToken();
};

}  // namespace game::services
