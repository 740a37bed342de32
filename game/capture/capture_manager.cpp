/*
 * Runs the cycle of capturing and throwing. The zone's enter and exit events maintain
 * _objectsInCaptureZone; Update works on its front entry until the progress reaches 1 and then
 * moves a pushable object to capturedObjects. The end of the player's movement throws everything
 * held at one common target and frees the capture points. Many of these calls run listeners that
 * may destroy objects, so capturables are kept as references and tested again after such calls.
 */
#include "game/capture/capture_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "game/camera/camera_manager.h"
#include "game/capture/capture_player.h"
#include "game/capture/capture_zone_controller.h"
#include "game/flow/game_manager.h"
#include "game/input/joystick_window.h"
#include "game/player/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/trace.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tweens.h"
#include "toolkit/timing/j_tween.h"

namespace game::capture {

namespace {

// ICapturable is cast across to Component to reach the object's name; a capturable that is not a
// component gives an empty string.
std::string NameOf(const ICapturable& capturable) {
  auto* component = dynamic_cast<const platform::Component*>(&capturable);
  return component ? component->gameObject().Name() : std::string();
}

bool Contains(const std::vector<platform::Ref<ICapturable>>& list, const ICapturable* item) {
  return std::any_of(list.begin(), list.end(),
                     [item](const platform::Ref<ICapturable>& c) { return c.Get() == item; });
}

// Removing one entry is enough, because HandleTargetEntered refuses duplicates.
void EraseFirst(std::vector<platform::Ref<ICapturable>>& list, const ICapturable* item) {
  auto it = std::find_if(list.begin(), list.end(),
                         [item](const platform::Ref<ICapturable>& c) { return c.Get() == item; });
  if (it != list.end()) list.erase(it);
}

void EraseDestroyed(std::vector<platform::Ref<ICapturable>>& list) {
  std::erase_if(list, [](const platform::Ref<ICapturable>& c) { return !c; });
}

// An empty curve would pin the swing to its start; the default easing stands in for it.
platform::Tween* EaseBy(platform::Tween* tween, const platform::AnimationCurve& curve) {
  if (curve.Length() > 0) tween->SetEase(curve);
  return tween;
}

}  // namespace

void CaptureManager::Reflect(platform::TypeBuilder<CaptureManager>& t) {
  t.Field("autoLockZoneController", &CaptureManager::autoLockZoneController)
      .Field("captureZone", &CaptureManager::captureZone)
      .Field("capturePointsContainer", &CaptureManager::capturePointsContainer)
      .Field("pushDuration", &CaptureManager::pushDuration)
      .Field("captureSpeed", &CaptureManager::captureSpeed)
      .Field("throwSwingTime", &CaptureManager::throwSwingTime)
      .Field("throwSwingCurveY", &CaptureManager::throwSwingCurveY)
      .Field("throwSwingCurveXZ", &CaptureManager::throwSwingCurveXZ)
      .Field("maxPointDistance", &CaptureManager::maxPointDistance)
      .Field("contractionPointOffset", &CaptureManager::contractionPointOffset)
      .Field("enableAutoLock", &CaptureManager::enableAutoLock)
      .Field("instantCapture", &CaptureManager::instantCapture)
      .Field("zoomCameraLookTime", &CaptureManager::zoomCameraLookTime)
      .Field("zoomCameraTime", &CaptureManager::zoomCameraTime)
      .Field("zoomOutDistance", &CaptureManager::zoomOutDistance)
      .Field("pointsForUsefulObjects", &CaptureManager::pointsForUsefulObjects)
      .Field("pointsForGarbageObjects", &CaptureManager::pointsForGarbageObjects)
      .Field("reticleOff", &CaptureManager::reticleOff)
      .Field("reticleOn", &CaptureManager::reticleOn)
      .Operation("PushObjects", &CaptureManager::PushObjects);
}

void CaptureManager::Start() {
  if (CaptureZoneController* zone = captureZone.Get()) {
    zone->OnTargetEnteredInCaptureZone.Add(this, &CaptureManager::HandleTargetEntered);
    zone->OnTargetExitFromCaptureZone.Add(this, &CaptureManager::HandleTargetExit);
    // Remembered so that OnDestroy unsubscribes from this same zone even if captureZone is changed
    // later.
    _subscribedZone.Reset(zone);
  }
  if (game::flow::GameManager* manager = game::flow::GameManager::Instance.Get()) {
    manager->OnPlayerRevived.Add(this, &CaptureManager::HandlePlayerRevived);
    // Records that the subscription was made, since the game manager may be absent at start.
    _subscribedRevive = true;
  }
  SubscribeMoveEnd();
}

void CaptureManager::OnDestroy() {
  if (CaptureZoneController* zone = _subscribedZone.Get()) {
    zone->OnTargetEnteredInCaptureZone.Remove(this, &CaptureManager::HandleTargetEntered);
    zone->OnTargetExitFromCaptureZone.Remove(this, &CaptureManager::HandleTargetExit);
  }
  _subscribedZone.Reset();
  if (_subscribedRevive)
    if (game::flow::GameManager* manager = game::flow::GameManager::Instance.Get())
      manager->OnPlayerRevived.Remove(this, &CaptureManager::HandlePlayerRevived);
  _subscribedRevive = false;
  // Each counted Add needs its own Remove, as the handler may be subscribed several times to the
  // same player.
  if (game::player::PlayerController* player = _subscribedPlayer.Get())
    for (; _moveEndSubscriptions > 0; --_moveEndSubscriptions)
      player->OnMoveEnd.Remove(this, &CaptureManager::HandleMoveEnd);
  _subscribedPlayer.Reset();
  _moveEndSubscriptions = 0;
}

void CaptureManager::SubscribeMoveEnd() {
  game::player::PlayerController* player = ScenePlayer();
  if (!player) return;
  // A new player first takes over from the old one, whose subscriptions are all removed. With the
  // same player the count simply grows by one per call: after the start and one revival it is 2.
  if (_subscribedPlayer.Get() != player) {
    if (game::player::PlayerController* old = _subscribedPlayer.Get())
      for (; _moveEndSubscriptions > 0; --_moveEndSubscriptions)
        old->OnMoveEnd.Remove(this, &CaptureManager::HandleMoveEnd);
    _moveEndSubscriptions = 0;
    _subscribedPlayer.Reset(player);
  }
  player->OnMoveEnd.Add(this, &CaptureManager::HandleMoveEnd);
  ++_moveEndSubscriptions;
}

// A revival subscribes once more; the second handling of one stop finds nothing held and nothing listed.
void CaptureManager::HandlePlayerRevived() {
  SubscribeMoveEnd();
}

void CaptureManager::HandleTargetEntered(ICapturable& target) {
  // An object already held is not listed again when it touches the zone, nor is one that enters
  // through a second collider.
  if (target.IsCaptured() || Contains(_objectsInCaptureZone, &target)) return;
  _objectsInCaptureZone.emplace_back(&target);
}

void CaptureManager::HandleTargetExit(ICapturable& target) {
  // Only the object being captured has its progress reset and clears the progress display; the
  // others are just taken off the list.
  if (_currentCapturableObject.Get() == &target) {
    // Cleared before the reset, which can raise an event, so listeners no longer find this object
    // as the current one.
    _currentCapturableObject.Reset();
    target.ResetCaptureProgress();
    if (CaptureZoneController* zone = captureZone.Get()) zone->UpdateCaptureVisualProgress(0);
  }
  EraseFirst(_objectsInCaptureZone, &target);
}

// Only the useful points are looked at, yet Update applies the answer to objects of either type.
// When these points are all busy, unset or absent, no capturing takes place.
bool CaptureManager::HasFreeUsefulPoint() const {
  return std::any_of(pointsForUsefulObjects.begin(), pointsForUsefulObjects.end(),
                     [](const platform::Ref<CapturePoint>& p) { return p && !p->IsBusy(); });
}

void CaptureManager::Update() {
  // The reticle pair is switched before the early returns below, so it follows the held count even
  // when nothing can be captured.
  const int held = CapturedObjectCount();
  if (platform::GameObject* off = reticleOff.Get()) off->SetActive(held == 0);
  if (platform::GameObject* on = reticleOn.Get()) on->SetActive(held > 0);

  if (!HasFreeUsefulPoint()) return;
  // A listed object destroyed inside the zone never leaves it; without this it would block the loop.
  EraseDestroyed(_objectsInCaptureZone);
  if (_objectsInCaptureZone.empty()) return;
  // Objects are captured one at a time, in order of entry. The reference is kept beside the raw
  // pointer to tell whether the object still exists after each call that may run listeners.
  platform::Ref<ICapturable> first = _objectsInCaptureZone.front();
  ICapturable* c = first.Get();
  if (c->IsCaptured()) return;

  // The product can overflow: a speed of 2 becomes infinity, while a speed of 0 stays 0.
  // TryCapture must therefore accept an infinite speed.
  const float speed = instantCapture ? captureSpeed * std::numeric_limits<float>::max() : captureSpeed;
  c->TryCapture(speed);
  if (!first || !c->IsCaptureStarted()) return;

  CaptureZoneController* zone = captureZone.Get();
  // Later steps only move the progress display; the first successful step takes the other branch
  // and announces the start.
  if (_currentCapturableObject) {
    if (zone) zone->UpdateCaptureVisualProgress(c->CaptureProgress());
  } else {
    // An object captured instantly does not become the current one, so leaving the zone does not
    // reset it.
    if (c->InstantCapture()) {
      if (zone) zone->InstantUpdateCaptureVisualProgress();
    } else {
      _currentCapturableObject = first;
    }
    platform::Trace::Emit("OnTargetCaptureStart", {{"object", NameOf(*c)}});
    // The start is announced ahead of the capture, even when both fall in the same frame.
    OnTargetCaptureStart.Invoke(*c);
    if (!first) return;
  }

  // The whole part must be exactly 1: progress 0.99 gives 0 and waits, 1.0 gives 1 and captures. A
  // value of 2 or more would not pass, so TryCapture has to keep the progress below 2.
  if (static_cast<int>(std::floor(c->CaptureProgress())) != 1) return;

  c->Capture();
  if (!first) return;
  if (zone) zone->UpdateCaptureVisualProgress(0);
  // Only pushable objects are held for the throw; others are captured and leave the list without
  // being kept.
  if (c->IsPushable()) capturedObjects.push_back(first);
  _currentCapturableObject.Reset();
  EraseFirst(_objectsInCaptureZone, c);
  platform::Trace::Emit("OnTargetCaptured", {{"object", NameOf(*c)}});
  // Raised last, so listeners find the object already held, if pushable, and no longer listed in
  // the zone.
  OnTargetCaptured.Invoke(*c);
}

void CaptureManager::HandleMoveEnd() {
  // An unfinished capture is given up first, so the throw below deals only with objects that were
  // fully captured.
  if (ICapturable* current = _currentCapturableObject.Get()) current->ResetCaptureProgress();
  _currentCapturableObject.Reset();
  PushObjects();
  for (auto* list : {&pointsForUsefulObjects, &pointsForGarbageObjects})
    for (auto& point : *list)
      if (point) point->MakeFree();
  // Objects still inside the zone are forgotten too, and need another enter event before they can
  // be captured.
  _objectsInCaptureZone.clear();
}

// Returns null when no point of the wanted kind is free, so the caller must check. Any type other
// than Useful draws from the garbage points.
platform::Transform* CaptureManager::GetRandomFreePoint(CaptureObjectTypes type) {
  const auto& points = type == CaptureObjectTypes::Useful ? pointsForUsefulObjects : pointsForGarbageObjects;
  std::vector<CapturePoint*> free;
  for (auto& point : points)
    if (point && !point->IsBusy()) free.push_back(point.Get());
  if (free.empty()) return nullptr;
  // The index is valid only because the upper bound of Range is exclusive.
  CapturePoint* chosen = free[platform::Random::Range(0, static_cast<int>(free.size()))];
  // Marked busy before it is handed out, so the next call cannot choose it again; HandleMoveEnd
  // frees it.
  chosen->MakeBusy();
  return &chosen->transform();
}

// A locked target wins, but only while something is held, and it is used without
// contractionPointOffset. Otherwise the point lies ahead of the player: from (0, 0, 0) facing
// along z, with distance 8 and offset (0, 1, 0), it is (0, 1, 8). Without a player it falls back
// to this component's own position plus the offset.
platform::Vector3 CaptureManager::CenterPoint() const {
  if (enableAutoLock && CapturedObjectCount() > 0)
    if (IAutoLockZone* lock = autoLockZoneController.Get(); lock && lock->IsAutoLockTargetExist())
      return lock->AutoLockTargetPosition();
  game::flow::GameManager* manager = game::flow::GameManager::Instance.Get();
  game::player::PlayerController* player =
      manager ? manager->Player<game::player::PlayerController>() : nullptr;
  if (!player) return transform().Position() + contractionPointOffset;
  return player->transform().Position() + player->ForwardDirection() * maxPointDistance +
         contractionPointOffset;
}

// Solves the equation of motion under constant gravity for the starting velocity. A target 5 units
// away along x at the same height, with a flight time of 1 and gravity -9.81, gives x = 5 and y =
// 4.905. The output is written only on success.
bool CaptureManager::ComputeStartVelocity(platform::Vector3 from, platform::Vector3 to, float flightTime,
                                          float gravityY, platform::Vector3& velocity) {
  // Written as a negated comparison so that NaN is refused along with zero and negative times.
  if (!(flightTime > 0) || !std::isfinite(flightTime)) {
    platform::Log::Error(kInvalidFlightTimeError);
    return false;
  }
  const platform::Vector3 d = to - from;
  const platform::Vector3 v(d.x / flightTime, (d.y - 0.5f * gravityY * flightTime * flightTime) / flightTime,
                            d.z / flightTime);
  // A very small flight time passes the first test but can still overflow the divisions.
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  velocity = v;
  return true;
}

void CaptureManager::PushObjects() {
  EraseDestroyed(capturedObjects);
  // With nothing held the call ends here, before the joystick block and the camera bounce.
  if (capturedObjects.empty()) return;

  if (game::player::PlayerController* player = ScenePlayer()) player->DisableJoystickMovement();
  toolkit::timing::JTween::DoAfter(kJoystickBlockTime, [] {
    // The player is looked up afresh when the timer fires, because the one from the time of the
    // throw may be gone or replaced.
    game::player::PlayerController* player = ScenePlayer();
    if (!player) return;
    if (game::input::JoystickWindow* window = player->GetJoystickWindow()) window->IsDisabled = false;
    player->isJoystickDisabled = false;
  });

  // Computed while the objects still count as held, because CenterPoint considers the lock only
  // then. All objects share this one target.
  const platform::Vector3 target = CenterPoint();
  if (game::player::PlayerController* player = ScenePlayer())
    player->OverrideLookInPoint(target, zoomCameraLookTime);
  if (game::camera::CameraManager* camera = game::camera::CameraManager::Main())
    camera->BounceGameplayCameraDistance(zoomOutDistance, zoomCameraTime);
  if (CaptureZoneController* zone = captureZone.Get()) zone->UpdateCaptureVisualProgress(0);

  // Pushing may run game code (an enemy dies); work on a copy and re-check every entry.
  const std::vector<platform::Ref<ICapturable>> held = capturedObjects;
  for (const auto& entry : held) {
    if (ICapturable* object = entry.Get()) object->ResetCaptureProgress();
    if (ICapturable* object = entry.Get()) object->Push();
    if (ICapturable* object = entry.Get()) LaunchBodies(*object, target);
  }
  capturedObjects.clear();
  _objectsInCaptureZone.clear();
}

void CaptureManager::LaunchBodies(ICapturable& held, platform::Vector3 target) {
  platform::Rigidbody* root = held.PushableRigidbody();
  // An object without a body is still reset and pushed by the caller; it just gets no launch.
  if (!root) return;
  // A negative swing time counts as zero, and the launch then follows without a visible swing.
  const float swingTime = std::max(0.0f, throwSwingTime);
  // Without a points container the swing keeps each body's height.
  const bool hasSwingHeight = static_cast<bool>(capturePointsContainer);
  const float swingHeight = hasSwingHeight ? capturePointsContainer->Position().y + 1 : 0.0f;
  // This is the time in the air after the swing, not the length of the whole throw.
  const float flightTime = pushDuration;

  // Each body in the hierarchy gets its own sequence, so an object made of several bodies is
  // thrown part by part at the same target.
  for (platform::Rigidbody* body : root->gameObject().GetComponentsInChildren<platform::Rigidbody>()) {
    const platform::Ref<platform::Rigidbody> bodyRef(body);
    // Points from the target back to the body, so the swing draws the body away before the throw.
    // For a body at the origin and a target at (3, 0, 4) it is (-0.6, 0, -0.8), which shifts x by
    // -0.6 and z by -0.8.
    const platform::Vector3 throwDir = (body->transform().Position() - target).Normalized();
    // The swing's three tweens, completed at launch so the launch starts where the swing ends.
    auto swing = std::make_shared<std::vector<platform::TweenHandle>>();
    // The curves are copied into the callback, which therefore does not need this manager to exist
    // when it runs.
    const platform::AnimationCurve curveXZ = throwSwingCurveXZ;
    const platform::AnimationCurve curveY = throwSwingCurveY;

    platform::Sequence* sequence = platform::Tweens::NewSequence();
    sequence->SetTarget(body);
    // The tweens are made inside the callback so that they start from the body's position when the
    // sequence begins, not when it is built. Height has a tween of its own because it follows a
    // different curve.
    sequence->AppendCallback(
        [bodyRef, throwDir, swing, swingTime, hasSwingHeight, swingHeight, curveXZ, curveY] {
          platform::Rigidbody* b = bodyRef.Get();
          if (!b) return;
          platform::Transform& t = b->transform();
          const platform::Vector3 p = t.Position();
          swing->emplace_back(EaseBy(platform::Tweens::MoveX(t, p.x + throwDir.x, swingTime), curveXZ));
          swing->emplace_back(EaseBy(platform::Tweens::MoveZ(t, p.z + throwDir.z, swingTime), curveXZ));
          swing->emplace_back(
              EaseBy(platform::Tweens::MoveY(t, hasSwingHeight ? swingHeight : p.y, swingTime), curveY));
        });
    // The tweens run beside the sequence rather than in it, so this interval is what holds back
    // the launch until the swing is over.
    sequence->AppendInterval(swingTime);
    sequence->OnComplete([bodyRef, swing, target, flightTime] {
      platform::Rigidbody* b = bodyRef.Get();
      if (!b) return;
      for (auto& tween : *swing) tween.Kill(true);
      // Read after the swing tweens are completed, so the arc is computed from where the body
      // really is.
      const platform::Vector3 position = b->transform().Position();
      platform::Vector3 velocity;
      if (!ComputeStartVelocity(position, target, flightTime, platform::Physics::Gravity().y, velocity))
        return;
      b->SetVelocity(velocity);
      platform::Trace::Emit("Launch", {{"object", b->gameObject().Name()},
                                       {"position", position},
                                       {"velocity", velocity},
                                       {"target", target},
                                       {"flightTime", flightTime}});
    });
  }
}

int CaptureManager::AddTargetCaptureStartListener(CaptureHandler handler, const platform::Object* owner) {
  // The returned number is the event's own subscription id, by which the listener can be removed.
  return OnTargetCaptureStart.Add([handler = std::move(handler)](ICapturable& c) { handler(c); }, owner);
}

int CaptureManager::AddTargetCapturedListener(CaptureHandler handler, const platform::Object* owner) {
  return OnTargetCaptured.Add([handler = std::move(handler)](ICapturable& c) { handler(c); }, owner);
}

}  // namespace game::capture
