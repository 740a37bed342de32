#pragma once
// A keycard. It usually rides hidden inside an enemy, a barrel or a box; when the carrier dies or breaks it
// appears, leaves the carrier with the carrier's speed, falls, and hovers near the player until the
// collector takes it (or it collects itself at once). A collected card plays a short show and flies to the
// keycard icon on screen; only on arrival does it count for its door.
//
// States: hidden -> appeared (riding, then falling) -> hovering and collectable -> collected (show, flight)
// -> arrived (inactive). Appearing and collecting happen once each. A card with nowhere to fly (no window
// with a keycard icon, or the icon went away during the flight, as on a game over) counts as arrived, so the
// door still opens after a revive.
#include "game/economy/i_collectable_object.h"
#include "game/flow/i_stage_puzzle_object.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"
#include "platform/math/vector.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Collider;
class MeshRenderer;
class Rigidbody;
class TrailRenderer;
class Transform;
}  // namespace platform

namespace game::interactables {

class KeyCardController : public platform::Component,
                          public game::flow::IStagePuzzleObject,
                          public game::economy::ICollectableObject {
 public:
  static constexpr int kCollectedLayer = 27;

  platform::Event<game::flow::IStagePuzzleObject&> OnObjectAppear;

  // Level data.
  platform::Ref<platform::Collider> keyCardCollider;
  platform::Ref<platform::Rigidbody> keyCardRb;
  platform::Ref<platform::MeshRenderer> keyCardRenderer;
  platform::Ref<platform::TrailRenderer> keyCardTrail;
  float collectSpeed = 30;  // world units per second
  bool autoCollectAfterAppear = false;
  bool isHasBeenAppeared = false;
  bool isCanBeCollected = false;
  bool isCollected = false;
  float timeBeforeDropAnimation = 0.5f;  // seconds
  int dropDetectLayerMask = 0;
  int dropSnapLayerMask = 0;
  float dropAnimationDuration = 0.5f;      // seconds
  float jumpPercentCanBeCollected = 0.5f;  // 0..1
  platform::AnimationCurve dropAnimCurveXZ;
  platform::AnimationCurve dropAnimCurveY;
  platform::Vector3 cardIdleRotation;     // degrees
  platform::Vector3 cardCollectRotation;  // degrees

  static void Reflect(platform::TypeBuilder<KeyCardController>& t);

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

  // IStagePuzzleObject
  bool AutoCollectAfterAppear() const override { return autoCollectAfterAppear; }
  void AppearObject(bool isNeedToDetach) override;

  // ICollectableObject
  platform::Event<>& OnCollect() override { return _onCollect; }
  platform::Event<>& OnCollectAnimationComplete() override { return _onCollectAnimationComplete; }
  bool IsCanBeCollected() const override { return isCanBeCollected; }
  void SetIsCanBeCollected(bool value) override { isCanBeCollected = value; }
  bool IsCollected() const override { return isCollected; }
  void Collect() override;
  void PlayCollectAnimation() override;

  bool IsCollectAnimationComplete() const { return _isCollectAnimationComplete; }
  bool IsFlying() const { return _isFlying; }
  bool IsDropping() const { return _doDrop; }
  platform::Vector3 DropPosition() const { return _dropPos; }

 private:
  void CheckLevelData();
  void SampleFirst();
  void SampleSecond();
  void Detach();
  void DropCard();
  void StartFlight();
  void Arrive();
  void SetTrail(bool emitting);
  void MakeKinematic();

  platform::Event<> _onCollect;
  platform::Event<> _onCollectAnimationComplete;
  bool _isCollectAnimationComplete = false;
  platform::Vector3 velocityPos1;
  platform::Vector3 velocityPos2;
  float _velocityTime1 = 0;
  float _velocityTime2 = 0;
  bool _doDrop = false;
  platform::Vector3 _dropPos;
  bool _isFlying = false;
  platform::Ref<platform::Transform> _flightTarget;
  platform::TweenHandle _jump;
  platform::TweenHandle _show;
};

}  // namespace game::interactables
