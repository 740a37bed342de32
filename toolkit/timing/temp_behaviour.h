#pragma once
// A throw-away host for routines started by code that has no component of its own.
#include <string>

#include "platform/core/component.h"

namespace toolkit::timing {

class TempBehaviour : public platform::Component {
 public:
  // A new empty object named `name` carrying a TempBehaviour.
  static TempBehaviour* Create(const std::string& name);
  // Removes the host object (deferred to the end of the frame).
  void Destroy();
};

}  // namespace toolkit::timing
