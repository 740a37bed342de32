#pragma once
// Puts a line of text into the hint window when the player walks in, then removes itself: at once, or,
// with autoHide, hideAfter seconds later, raising OnDestroyEvent first so that the hint is cleared. It
// fires once: walking in again before it is gone neither raises the hint again nor removes it twice.
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"

namespace game::missions {

class HintTrigger : public platform::Component {
 public:
  platform::Event<std::string> OnPlayerEnteredInTrigger;  // with hintText
  platform::Event<> OnDestroyEvent;                       // before an auto-hiding trigger removes itself
  std::string hintText;                                   // level data
  bool autoHide = false;                                  // level data
  float hideAfter = 0;                                    // level data, seconds; read only with autoHide

  static void Reflect(platform::TypeBuilder<HintTrigger>& t);

  void OnTriggerEnter(platform::Collider& other) override;
  // A player already inside when the level starts gets the hint then.
  void OnTriggerStay(platform::Collider& other) override;

  // Raises OnDestroyEvent when auto-hiding, then destroys the trigger's object; once.
  void Destroy();
  bool HasFired() const { return _hasFired; }

 private:
  void TryFire(platform::Collider& other);
  bool _hasFired = false;
  bool _destroyed = false;
};

}  // namespace game::missions
