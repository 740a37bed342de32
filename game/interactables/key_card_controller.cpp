/*
 * Moves a keycard through its life by handing its position from one driver to the next: the
 * rigidbody while it falls, a jump tween or the hover in Update after the drop, the show tweens,
 * then the chase in Update. AppearObject schedules sampling, detaching and dropping as delayed
 * calls, so Detach and DropCard test isCollected in case Collect came first. Collect leads through
 * PlayCollectAnimation and StartFlight to Arrive. FixedUpdate and DropCard share _doDrop and
 * _dropPos, while isCanBeCollected also turns the hover on.
 */
#include "game/interactables/key_card_controller.h"

#include <algorithm>
#include <cmath>

#include "game/flow/game_manager.h"
#include "game/flow/level_data_checks.h"
#include "game/interactables/i_key_card_counter.h"
#include "game/player/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"
#include "toolkit/timing/j_tween.h"
#include "toolkit/windows/windows_manager.h"

namespace game::interactables {

using game::flow::RequireInRange;
using game::flow::RequireNonNegative;
using game::flow::RequirePositive;

IKeyCardCounter* FindKeyCardCounter() {
  toolkit::windows::WindowsManager* windows = toolkit::windows::WindowsManager::Instance();
  if (!windows || !windows->windowsContainer) return nullptr;
  // The keycard window first, as long as it has an icon to fly to; then any other window with one.
  IKeyCardCounter* fallback = nullptr;
  for (platform::Transform* child : windows->windowsContainer->Children()) {
    auto* counter = child->gameObject().GetComponent<IKeyCardCounter>();
    // If a plain counter with an icon is listed ahead of a keycard window, it is kept as the
    // fallback and the loop goes on; when the keycard window's anchor is still null, that fallback
    // wins.
    if (!counter || !counter->KeyCardIconWorldPos()) continue;
    if (dynamic_cast<IKeyCardWindow*>(counter)) return counter;
    if (!fallback) fallback = counter;
  }
  return fallback;
}

void KeyCardController::Reflect(platform::TypeBuilder<KeyCardController>& t) {
  t.Field("keyCardCollider", &KeyCardController::keyCardCollider)
      .Field("keyCardRb", &KeyCardController::keyCardRb)
      .Field("keyCardRenderer", &KeyCardController::keyCardRenderer)
      .Field("keyCardTrail", &KeyCardController::keyCardTrail)
      .Field("collectSpeed", &KeyCardController::collectSpeed)
      .Field("autoCollectAfterAppear", &KeyCardController::autoCollectAfterAppear)
      .Field("isHasBeenAppeared", &KeyCardController::isHasBeenAppeared)
      .Field("isCanBeCollected", &KeyCardController::isCanBeCollected)
      .Field("isCollected", &KeyCardController::isCollected)
      .Field("timeBeforeDropAnimation", &KeyCardController::timeBeforeDropAnimation)
      .Field("dropDetectLayerMask", &KeyCardController::dropDetectLayerMask)
      .Field("dropSnapLayerMask", &KeyCardController::dropSnapLayerMask)
      .Field("dropAnimationDuration", &KeyCardController::dropAnimationDuration)
      .Field("jumpPercentCanBeCollected", &KeyCardController::jumpPercentCanBeCollected)
      .Field("dropAnimCurveXZ", &KeyCardController::dropAnimCurveXZ)
      .Field("dropAnimCurveY", &KeyCardController::dropAnimCurveY)
      .Field("cardIdleRotation", &KeyCardController::cardIdleRotation)
      .Field("cardCollectRotation", &KeyCardController::cardCollectRotation)
      .Operation("AppearObject", &KeyCardController::AppearObject)
      .Operation("Collect", &KeyCardController::Collect);
}

// Runs from both Awake and AppearObject, as either may come first. The bounds matter later: a
// collectSpeed of 0 would never bring the card to a distant icon.
void KeyCardController::CheckLevelData() {
  const platform::GameObject& go = gameObject();
  RequirePositive("KeyCardController", go, "collectSpeed", collectSpeed, 30);
  RequireNonNegative("KeyCardController", go, "timeBeforeDropAnimation", timeBeforeDropAnimation, 0.5f);
  RequireNonNegative("KeyCardController", go, "dropAnimationDuration", dropAnimationDuration, 0.5f);
  RequireInRange("KeyCardController", go, "jumpPercentCanBeCollected", jumpPercentCanBeCollected, 0, 1, 0.5f);
}

void KeyCardController::Awake() {
  CheckLevelData();
  // A hidden card wakes up only when it appears (or leaves an inactive holder); by then its hover point
  // has been chosen.
  if (!isHasBeenAppeared) _dropPos = transform().Position() + platform::Vector3(0, 1, 0);
}

void KeyCardController::AppearObject(bool isNeedToDetach) {
  if (isHasBeenAppeared) return;
  // Set before SetActive, because activating the object can run Awake, which would otherwise
  // choose a hover point above the hidden position.
  isHasBeenAppeared = true;
  isCanBeCollected = false;
  CheckLevelData();  // a card inside an inactive holder has not woken up yet
  // A card that collects itself is moved by its show at once: it never drops, so its body stays
  // kinematic instead of falling under the tweens.
  const bool dropping = !autoCollectAfterAppear;
  if (platform::Rigidbody* rb = keyCardRb.Get()) rb->isKinematic = !dropping;
  gameObject().SetActive(true);

  if (dropping) {
    SetTrail(true);
    // With a 0.02 s physics step the calls are due at 0.1, 0.12 and 0.14 s, ahead of the default
    // 0.5 s drop. Without a detach _doDrop stays false and DropCard goes straight to hovering.
    const float step = platform::Time::FixedDeltaTime();
    toolkit::timing::JTween::DoAfter(
        0.1f, [this] { SampleFirst(); }, this);
    toolkit::timing::JTween::DoAfter(
        0.1f + step, [this] { SampleSecond(); }, this);
    if (isNeedToDetach)
      toolkit::timing::JTween::DoAfter(
          0.1f + 2 * step, [this] { Detach(); }, this);
  }
  // Collecting comes before the event, so listeners of OnObjectAppear find a self-collecting card
  // already collected.
  if (autoCollectAfterAppear) Collect();
  OnObjectAppear.Invoke(*this);
  if (!dropping) return;
  auto* gm = game::flow::GameManager::Instance.Get();
  if (auto* player = gm ? gm->Player<game::player::PlayerController>() : nullptr)
    _dropPos = player->transform().Position();
  toolkit::timing::JTween::DoAfter(
      timeBeforeDropAnimation, [this] { DropCard(); }, this);
}

void KeyCardController::SampleFirst() {
  velocityPos1 = transform().Position();
  _velocityTime1 = platform::Time::GameTime();
}

void KeyCardController::SampleSecond() {
  velocityPos2 = transform().Position();
  _velocityTime2 = platform::Time::GameTime();
}

void KeyCardController::Detach() {
  if (isCollected) return;
  transform().SetParent(nullptr, true);
  // Delayed calls run on frame updates, not physics steps: the samples are as far apart as the frames
  // that ran them, which is rarely one physics step.
  const float elapsed = _velocityTime2 - _velocityTime1;
  // A card that moved 0.1 units between samples 0.04 s apart leaves at 2.5 units per second. If
  // both samples ran in one frame, elapsed is 0 and the division is skipped.
  if (platform::Rigidbody* rb = keyCardRb.Get(); rb && elapsed > 0)
    rb->SetVelocity((velocityPos2 - velocityPos1) / elapsed);
  _doDrop = true;
}

void KeyCardController::FixedUpdate() {
  if (!_doDrop) return;
  platform::RaycastHit hit;
  if (!platform::Physics::Raycast(transform().Position(), platform::Vector3::Down(), hit,
                                  platform::Physics::kInfinity, dropDetectLayerMask,
                                  platform::QueryTriggerInteraction::Ignore))
    return;
  // Each layer is one bit: layer 8 tests 1 << 8 = 256. A hit on a layer outside dropSnapLayerMask
  // leaves the last _dropPos standing.
  if (hit.collider && (dropSnapLayerMask & (1 << hit.collider->gameObject().Layer())) != 0)
    _dropPos = hit.point;
}

void KeyCardController::DropCard() {
  if (isCollected) return;
  if (!_doDrop) {
    // Hovering moves the card by its transform; a falling body would fight it.
    MakeKinematic();
    isCanBeCollected = true;
    SetTrail(false);
    return;
  }
  _doDrop = false;
  MakeKinematic();
  // Raises the hover point one unit above the last snap surface hit, or above the point chosen
  // earlier if there was none.
  _dropPos += platform::Vector3(0, 1, 0);
  // With snap ground below, the card may hover at once and Update eases it to _dropPos; without
  // any, it has to jump to that point.
  if (platform::Physics::Raycast(transform().Position(), platform::Vector3::Down(),
                                 platform::Physics::kInfinity, dropSnapLayerMask,
                                 platform::QueryTriggerInteraction::Ignore)) {
    isCanBeCollected = true;
    SetTrail(false);
    return;
  }
  _jump = platform::Tweens::Jump(transform(), _dropPos, 2, 1, dropAnimationDuration)
              ->SetTarget(&gameObject())
              ->OnComplete([this] { SetTrail(false); });
  // With the defaults this is 0.5 * 0.5 = 0.25 s, halfway through the jump. The lambda tests
  // isCollected because the card may be collected before then.
  toolkit::timing::JTween::DoAfter(
      dropAnimationDuration * jumpPercentCanBeCollected,
      [this] {
        if (!isCollected) isCanBeCollected = true;
      },
      this);
}

void KeyCardController::Update() {
  if (_isFlying) {
    platform::Transform* target = _flightTarget.Get();
    if (!target || !target->gameObject().IsAlive()) {
      Arrive();
      return;
    }
    // Read anew each frame, since the anchor can move with the camera. At speed 30 and 60 frames
    // per second one step is 0.5 units.
    const platform::Vector3 goal = target->Position();
    transform().SetPosition(platform::Vector3::MoveTowards(transform().Position(), goal,
                                                           collectSpeed * platform::Time::DeltaTime()));
    if (platform::Vector3::Approximately(transform().Position(), goal)) Arrive();
    return;
  }
  if (!isCanBeCollected) return;
  const float t = platform::Time::GameTime();
  const float dt = platform::Time::DeltaTime();
  const platform::Quaternion goal =
      platform::Quaternion::LookRotation(platform::Vector3(std::sin(2 * t), 0, std::cos(2 * t)),
                                         platform::Vector3::Up()) *
      platform::Quaternion::Euler(cardIdleRotation);
  // At 60 frames per second this covers about 0.083 of the remaining way; from 0.2 s per frame on
  // it is capped at 1, so a slow frame cannot overshoot.
  const float f = std::min(1.0f, 5 * dt);
  platform::Transform& tr = transform();
  tr.SetPosition(
      platform::Vector3::Lerp(tr.Position(), _dropPos + platform::Vector3(0, 0.5f * std::sin(t), 0), f));
  tr.SetRotation(platform::Quaternion::Slerp(tr.Rotation(), goal, f));
}

// Tests isCollected but not isCanBeCollected, which lets AppearObject collect a card that never
// hovered. The flags are set before anything is called, so a nested call returns at once. Clearing
// isCanBeCollected and _doDrop stops the hover and the ground search, and killing _jump leaves the
// transform to the show.
void KeyCardController::Collect() {
  if (isCollected) return;
  isCanBeCollected = false;
  isCollected = true;
  _doDrop = false;
  _jump.Kill();
  MakeKinematic();
  if (platform::MeshRenderer* r = keyCardRenderer.Get()) r->gameObject().SetLayer(kCollectedLayer);
  SetTrail(true);
  platform::Trace::Emit("KeyCardCollected", {{"card", gameObject().Name()}});
  PlayCollectAnimation();
  _onCollect.Invoke();
}

void KeyCardController::PlayCollectAnimation() {
  if (_show.IsActive() || _isFlying || _isCollectAnimationComplete) return;  // one show and one flight
  platform::Transform& tr = transform();
  tr.SetParent(nullptr, true);
  platform::Sequence* show = platform::Tweens::NewSequence();
  // The jump ends where it began. The punch and the turn towards the camera share its half second,
  // and the callback at 0.5 s starts the flight as they end.
  show->Insert(0, platform::Tweens::Jump(tr, tr.Position(), 1, 1, 0.5f)->SetEase(platform::Ease::InOutQuad));
  show->Insert(0, platform::Tweens::PunchScale(tr, tr.LossyScale() * 2, 0.5f, 1, 0));
  if (platform::Camera* camera = platform::Camera::Main()) {
    const platform::Transform& view = camera->transform();
    show->Insert(0, platform::Tweens::LookAt(tr, view.Position(), 0.5f,
                                             platform::Quaternion::Euler(cardCollectRotation) * view.Up()));
  }
  show->InsertCallback(0.5f, [this] { StartFlight(); });
  show->SetTarget(&gameObject());
  _show = show;
}

void KeyCardController::StartFlight() {
  // Physics contact goes off before the flight, so the card can cross the level without colliding
  // on its way.
  if (platform::Rigidbody* rb = keyCardRb.Get()) rb->detectCollisions = false;
  if (platform::Collider* c = keyCardCollider.Get()) c->SetEnabled(false);
  IKeyCardCounter* counter = FindKeyCardCounter();
  platform::Transform* icon = counter ? counter->KeyCardIconWorldPos() : nullptr;
  if (!icon) {
    Arrive();
    return;
  }
  // Chased in world space rather than parented to the icon: the icon's window can close at any moment
  // (a game over) and take its children with it.
  _flightTarget.Reset(icon);
  _isFlying = true;
}

// The completed flag is set before the listeners run, so a nested PlayCollectAnimation or Arrive
// does nothing; the object is deactivated only after they have been told.
void KeyCardController::Arrive() {
  if (_isCollectAnimationComplete) return;
  _isFlying = false;
  _flightTarget.Reset();
  _isCollectAnimationComplete = true;
  _onCollectAnimationComplete.Invoke();
  gameObject().SetActive(false);
}

void KeyCardController::SetTrail(bool emitting) {
  if (platform::TrailRenderer* trail = keyCardTrail.Get()) trail->emitting = emitting;
}

void KeyCardController::MakeKinematic() {
  if (platform::Rigidbody* rb = keyCardRb.Get()) {
    rb->SetVelocity(platform::Vector3::Zero());
    rb->isKinematic = true;
  }
}

}  // namespace game::interactables
