/*
 * Turns attribution settings into lower-case words; a value outside its enum gives "unknown".
 */
#include "platform/services/attribution_sdk.h"

namespace platform {

const char* ToString(AttributionEnvironment environment) {
  // Neither switch has a default label, so a compiler can warn when a new enumerator is left
  // without a word.
  switch (environment) {
    case AttributionEnvironment::Sandbox:
      return "sandbox";
    case AttributionEnvironment::Production:
      return "production";
  }
  return "unknown";
}

const char* ToString(AttributionLogLevel level) {
  switch (level) {
    case AttributionLogLevel::Verbose:
      return "verbose";
    case AttributionLogLevel::Debug:
      return "debug";
    case AttributionLogLevel::Info:
      return "info";
    case AttributionLogLevel::Warning:
      return "warning";
    case AttributionLogLevel::Error:
      return "error";
    case AttributionLogLevel::Suppress:
      return "suppress";
  }
  return "unknown";
}

}  // namespace platform
