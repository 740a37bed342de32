#pragma once
// The player's knock-back: pushes the character controller along a horizontal direction for
// `bounceDuration` seconds, the force falling linearly to half, kept on the "Road" navigation area.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vector.h"

namespace platform {
class CharacterController;
}

namespace game::player {

class PlayerController;

class PlayerBounceManager : public platform::Component {
 public:
  static constexpr const char* kRoadArea = "Road";
  static constexpr float kRoadSearchDistance = 2;

  platform::Ref<platform::CharacterController> characterController;  // level data
  platform::Ref<PlayerController> playerController;                  // level data
  float bounceDuration = 0;                                          // level data, seconds

  static void Reflect(platform::TypeBuilder<PlayerBounceManager>& t);

  void Update() override;

  // The vertical part of `direction` is dropped; its length is kept and scales the push.
  void DoBounce(platform::Vector3 direction, float bounceForce);
  void OnBounceStart() { _isBouncing = true; }
  void OnBounceEnd() { _isBouncing = false; }
  bool IsBouncing() const { return _isBouncing; }

 private:
  // The knock-back step, snapped onto the road when the road is near.
  platform::Vector3 KeepOnRoad(platform::Vector3 step) const;

  bool _isBouncing = false;
  float _bounceForce = 0;
  platform::Vector3 _bounceNormal;
  float _bounceStartTime = 0;  // game time
};

}  // namespace game::player
