/*
 * Turns a progression status into a lower-case word, with "unknown" for a value outside the enum.
 */
#include "platform/services/analytics_sdk.h"

namespace platform {

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  return "unknown";
}

}  // namespace platform
