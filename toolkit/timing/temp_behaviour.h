#pragma once
// A throw-away host for routines started by code that has no component of its own.
#include <string>

#include "platform/core/component.h"

namespace toolkit::timing {

class TempBehaviour : public platform::Component {
 public:
  // A new empty object named `name` carrying a TempBehaviour; a scene load removes it with the scene.
  static TempBehaviour* Create(const std::string& name);
  // The same, surviving scene loads (like the window system), for work that must finish even when the
  // scene that started it is gone; it lives until Destroy().
  static TempBehaviour* CreatePersistent(const std::string& name);
  // Removes the host object (deferred to the end of the frame).
  void Destroy();
};

}  // namespace toolkit::timing
