#pragma once
// A pair of pads: the player stepping on one arrives on the other. While a teleport is under way, and for
// `delay` seconds after it (and at the start), the pads ignore the player, so arriving on a pad never sends
// the player straight back.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {
class Collider;
class Transform;
}  // namespace platform

namespace game::interactables {

class SimpleTeleport : public platform::Component {
 public:
  // Level data: the pads, each with a ColliderListener on its trigger.
  platform::Ref<platform::Transform> A;
  platform::Ref<platform::Transform> B;
  float delay = 0.7f;

  static void Reflect(platform::TypeBuilder<SimpleTeleport>& t);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  bool IsTeleporting() const { return _isNeedTeleport; }
  float CooldownLeft() const { return _delay; }

 private:
  void EnterA(platform::Collider& other);
  void EnterB(platform::Collider& other);
  void Request(platform::Collider& other, platform::Transform* exit);

  float _delay = 0;
  bool _isNeedTeleport = false;
  bool _moved = false;
  platform::Ref<platform::Transform> _targetExit;
};

}  // namespace game::interactables
