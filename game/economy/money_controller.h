#pragma once
// A coin. The collector takes it once: its money is added to the level at once, then it flies into the
// score window's money icon and raises the counter on arrival. With no score window open there is nowhere
// to fly: the money still counts and the coin goes at once.
#include <vector>

#include "game/economy/i_collectable_object.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
}  // namespace platform

namespace game::economy {

class MoneyController : public platform::Component, public ICollectableObject {
 public:
  // Level data.
  platform::Ref<platform::Rigidbody> moneyRb;
  platform::Ref<platform::Collider> moneyCollider;
  int score = 1;
  platform::Ease ease = platform::Ease::InSine;
  float duration = 0.3f;
  platform::Ref<platform::ParticleSystem> collectParticles;
  std::vector<platform::Ref<platform::GameObject>> layerChangingGOs;
  int moneyLayer = 10;
  bool isCanBeCollected = true;
  bool isCollected = false;

  static void Reflect(platform::TypeBuilder<MoneyController>& t);

  void Awake() override;

  platform::Event<>& OnCollect() override { return _onCollect; }
  platform::Event<>& OnCollectAnimationComplete() override { return _onCollectAnimationComplete; }
  bool IsCanBeCollected() const override { return isCanBeCollected; }
  void SetIsCanBeCollected(bool value) override { isCanBeCollected = value; }
  bool IsCollected() const override { return isCollected; }
  void Collect() override;
  void PlayCollectAnimation() override {}

  platform::Rigidbody* MoneyRb() const { return moneyRb.Get(); }
  int MoneyValue() const { return _moneyValue; }

 private:
  void Arrive();

  platform::Event<> _onCollect;
  platform::Event<> _onCollectAnimationComplete;
  int _moneyValue = 0;
  bool _taken = false;
  platform::TweenHandle _flight;
};

}  // namespace game::economy
