/*
 * Keeps a list of markers fed by trigger events and, once per frame, prunes it, picks the current
 * lock from it and moves the reticle to that lock. Pruning comes first so that the choice and the
 * reticle work on markers that still exist. Each change of the lock goes through SetCurrent, which
 * also re-arms the reticle's pulse. Other code reads the result through AutoLockTargetPosition and
 * CurrentLock between updates.
 */
#include "game/capture/auto_lock_zone_controller.h"

#include <algorithm>

#include "game/capture/capture_manager.h"
#include "game/capture/collider_listener.h"
#include "game/flow/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"

namespace game::capture {

namespace {
// Starting value of both best measures in Select. An angle cannot reach it, but a marker farther
// away than this would not be picked.
constexpr float kNoMatch = 10000;
}  // namespace

void AutoLockZoneController::Reflect(platform::TypeBuilder<AutoLockZoneController>& t) {
  t.Field("captureManager", &AutoLockZoneController::captureManager)
      .Field("layerMask", &AutoLockZoneController::layerMask)
      .Field("autoLockTargetVisual", &AutoLockZoneController::autoLockTargetVisual)
      .Field("raycastPoint", &AutoLockZoneController::raycastPoint)
      .Field("rotatable", &AutoLockZoneController::rotatable)
      .Field("angle", &AutoLockZoneController::angle)
      .Field("angleLength", &AutoLockZoneController::angleLength)
      .Field("smoothTargetPositionUpdate", &AutoLockZoneController::smoothTargetPositionUpdate)
      .Field("visualTargetPositionUpdateSpeed", &AutoLockZoneController::visualTargetPositionUpdateSpeed)
      .Field("targetVisualScaleDuration", &AutoLockZoneController::targetVisualScaleDuration)
      .Field("targetVisualAnimScale", &AutoLockZoneController::targetVisualAnimScale)
      .Field("enableDebug", &AutoLockZoneController::enableDebug)
      .Field("autoLockZoneColor", &AutoLockZoneController::autoLockZoneColor)
      .Field("autoLockZoneTrigger", &AutoLockZoneController::autoLockZoneTrigger);
}

void AutoLockZoneController::Start() {
  _mainCameraRef.Reset(platform::Camera::Main());
  if (platform::GameObject* visual = autoLockTargetVisual.Get()) {
    // Read before the reparenting below; the second half of each pulse returns to this scale.
    _defaultTargetVisualScale = visual->transform().LocalScale();
    // Off the player's hierarchy, so it does not turn with the player.
    if (game::flow::GameManager* game = game::flow::GameManager::Instance.Get())
      visual->transform().SetParent(&game->transform(), true);
  }
  if (ColliderListener* trigger = autoLockZoneTrigger.Get()) {
    // The trigger is remembered with the two subscription ids, so OnDestroy removes them from the
    // same trigger even if autoLockZoneTrigger is changed later.
    _subscribedTrigger.Reset(trigger);
    _enterSubscription =
        trigger->OnTriggerEnterEvent.Add([this](platform::Collider& c) { HandleEnter(c); }, this);
    _exitSubscription =
        trigger->OnTriggerExitEvent.Add([this](platform::Collider& c) { HandleExit(c); }, this);
  }
}

void AutoLockZoneController::OnDestroy() {
  if (ColliderListener* trigger = _subscribedTrigger.Get()) {
    trigger->OnTriggerEnterEvent.Remove(_enterSubscription);
    trigger->OnTriggerExitEvent.Remove(_exitSubscription);
  }
  _scaleSequence.Kill();
}

// Without a lock this gives the component's own position, so a caller that needs a real target
// asks IsAutoLockTargetExist first, as CaptureManager::CenterPoint does.
platform::Vector3 AutoLockZoneController::AutoLockTargetPosition() const {
  IAutoLock* current = _currentLock.Get();
  return current ? current->PointForPush().Position() : transform().Position();
}

std::vector<IAutoLock*> AutoLockZoneController::TargetsInZone() const {
  std::vector<IAutoLock*> out;
  for (const auto& m : _targetsIsZone)
    if (IAutoLock* marker = m.Get()) out.push_back(marker);
  return out;
}

bool AutoLockZoneController::IsListed(const IAutoLock& marker) const {
  return std::any_of(_targetsIsZone.begin(), _targetsIsZone.end(),
                     [&](const platform::Ref<IAutoLock>& m) { return m.Get() == &marker; });
}

void AutoLockZoneController::HandleEnter(platform::Collider& other) {
  auto* marker = other.gameObject().GetComponent<IAutoLock>();
  // The listing test keeps a marker with several colliders from being entered twice. A marker that
  // is disabled on entry is not picked up when it is enabled later inside the zone; it needs
  // another enter event.
  if (!marker || marker->IsAutoLockDisabled() || IsListed(*marker)) return;
  _targetsIsZone.emplace_back(marker);
  pushPointObjects.emplace_back(&marker->PointForPush().gameObject());
}

void AutoLockZoneController::HandleExit(platform::Collider& other) {
  auto* marker = other.gameObject().GetComponent<IAutoLock>();
  if (!marker || !IsListed(*marker)) return;
  // The lock is dropped here rather than left to the next CleanUp, so a throw made before the next
  // update no longer aims at a marker that has left.
  if (_currentLock.Get() == marker) SetCurrent(nullptr);
  RemovePushPointObject(&marker->PointForPush().gameObject());
  std::erase_if(_targetsIsZone, [&](const platform::Ref<IAutoLock>& m) { return m.Get() == marker; });
}

// Erases at most one entry. Markers that share a push point each added their own, so one leaving
// does not remove the other's.
void AutoLockZoneController::RemovePushPointObject(const platform::GameObject* object) {
  auto it = std::find_if(pushPointObjects.begin(), pushPointObjects.end(),
                         [&](const platform::Ref<platform::GameObject>& o) { return o.Get() == object; });
  if (it != pushPointObjects.end()) pushPointObjects.erase(it);
}

void AutoLockZoneController::Update() {
  CleanUp();
  // With an empty list there is nothing to choose, and CleanUp has already cleared a lock that is
  // no longer listed.
  if (!_targetsIsZone.empty()) Select();
  UpdateVisual();
}

void AutoLockZoneController::CleanUp() {
  // A marker switched off with its owner (captured, dead, broken) is out, whether its push point is its own
  // transform or a child: the hierarchy decides.
  std::erase_if(_targetsIsZone, [](const platform::Ref<IAutoLock>& m) {
    IAutoLock* marker = m.Get();
    return !marker || marker->IsAutoLockDisabled() || !marker->MarkerObject().ActiveInHierarchy() ||
           !marker->PointForPush().gameObject().ActiveInHierarchy();
  });
  std::erase_if(pushPointObjects, [](const platform::Ref<platform::GameObject>& o) {
    return !o.Get() || !o.Get()->ActiveInHierarchy();
  });
  // The current target must still be listed: otherwise the next throw would aim at a held enemy.
  IAutoLock* current = _currentLock.Get();
  // The second half catches a lock whose object was destroyed: Get gives null while Raw is still
  // set, and SetCurrent then clears it and traces the loss.
  if ((current && !IsListed(*current)) || (!current && _currentLock.Raw())) SetCurrent(nullptr);
}

void AutoLockZoneController::Select() {
  platform::Transform* body = rotatable.Get();
  platform::Transform* origin = raycastPoint.Get();
  // Without both transforms there is no cone to test, so the current lock stays as it is.
  if (!body || !origin) return;
  float bestAngle = kNoMatch;
  float bestDistance = kNoMatch;
  IAutoLock* best = nullptr;
  for (IAutoLock* marker : TargetsInZone()) {
    const platform::Vector3 push = marker->PointForPush().Position();
    // Distance is measured from rotatable, whereas the angle and the ray start at raycastPoint.
    const float distance = platform::Vector3::Distance(push, body->Position());
    const platform::Vector3 to = push - origin->Position();
    const float a = platform::Vector3::Angle(to, body->Forward());
    // A marker exactly on the edge of the cone still counts. This cheap test comes before the ray,
    // so rays are cast only for markers inside the cone.
    if (a > angle) continue;
    if (!IsVisible(*marker, to)) continue;
    // A marker must match or beat the earlier pick in both measures. If A at 10 degrees and
    // distance 4 is picked, B at 5 degrees and distance 6 does not replace it, but C at 8 degrees
    // and distance 3 does. On a full tie the later one wins.
    if (a <= bestAngle && distance <= bestDistance) {
      bestAngle = a;
      bestDistance = distance;
      best = marker;
    }
  }
  // When no marker qualifies, best is null and the lock is cleared. An unchanged lock is not set
  // again, as that would re-arm its pulse every frame.
  if (!_currentLock.Get() || _currentLock.Get() != best) SetCurrent(best);
}

// The ray is aimed at the push point but its reach is angleLength, not the distance to that point.
// What counts is that the marker's collider is the first thing hit within that reach.
bool AutoLockZoneController::IsVisible(IAutoLock& marker, platform::Vector3 to) const {
  platform::RaycastHit hit;
  if (!platform::Physics::Raycast(raycastPoint->Position(), to, hit, angleLength, layerMask,
                                  platform::QueryTriggerInteraction::Collide))
    return false;
  platform::Transform* object = hit.transform;
  // Compared with this very marker, so a marker standing in front hides the one behind it.
  return object && object->gameObject().GetComponent<IAutoLock>() == &marker;
}

void AutoLockZoneController::SetCurrent(IAutoLock* marker) {
  // Must be worked out before the Reset below, which overwrites the old reference. The second half
  // counts clearing a destroyed target as a change.
  const bool changed = _currentLock.Get() != marker || (!marker && _currentLock.Raw());
  _currentLock.Reset(marker);
  _isAutoLockComplete = false;
  if (changed)
    platform::Trace::Emit("AutoLockTarget",
                          {{"target", marker ? marker->MarkerObject().Name() : std::string("none")}});
}

void AutoLockZoneController::UpdateVisual() {
  platform::GameObject* visual = autoLockTargetVisual.Get();
  if (!visual) return;
  IAutoLock* current = _currentLock.Get();
  CaptureManager* manager = captureManager.Get();
  // Without a capture manager nothing counts as held, so the reticle stays hidden.
  const bool holding = manager && manager->CapturedObjectCount() > 0;
  visual->SetActive(holding && current);
  platform::Transform& reticle = visual->transform();
  if (!current) {
    // The hidden reticle waits at this component's position, so with smoothing on it glides from
    // there to the next target.
    reticle.SetPosition(transform().Position());
    return;
  }
  const platform::Vector3 goal = current->MarkerObject().transform().Position() + current->Offset();
  // The step is capped by speed: at 30 units per second a frame of 0.02 seconds moves the reticle
  // at most 0.6 units, and it does not overshoot the goal.
  if (smoothTargetPositionUpdate)
    reticle.SetPosition(platform::Vector3::MoveTowards(
        reticle.Position(), goal, visualTargetPositionUpdateSpeed * platform::Time::DeltaTime()));
  else
    reticle.SetPosition(goal);
  if (platform::Camera* camera = _mainCameraRef.Get())
    reticle.SetRotation(
        platform::Quaternion::LookRotation(camera->transform().Forward(), platform::Vector3::Up()));
  if (!_isAutoLockComplete && platform::Vector3::Approximately(reticle.Position(), goal)) {
    // An earlier pulse is finished first, so two sequences do not scale the reticle at the same
    // time.
    _scaleSequence.Complete();
    _isAutoLockComplete = true;
    platform::Sequence* pulse = platform::Tweens::NewSequence();
    pulse->Append(platform::Tweens::Scale(reticle, targetVisualAnimScale, targetVisualScaleDuration));
    pulse->Append(platform::Tweens::Scale(reticle, _defaultTargetVisualScale, targetVisualScaleDuration));
    _scaleSequence = pulse;
  }
}

}  // namespace game::capture
