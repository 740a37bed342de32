#pragma once
// Sits on the player. Every frame it works on the first capturable object the capture zone reports, filling
// its progress at the capture speed; it keeps the captured objects that can be thrown; when the player stops
// (OnMoveEnd: the finger lifted, a mission stop, death, the finish) it throws them all at the contraction
// point: a point ahead of the player, or the auto-lock target. Each body swings back for throwSwingTime and
// is then launched on the ballistic path that reaches the point after pushDuration seconds, so that
// everything thrown together meets there. It also owns the capture points beside the player and the two
// reticles.
//
// Per object: listed (in the zone's order of entry) -> current (gradual capture under way) -> captured (held
// in capturedObjects if pushable) -> thrown (off every list). Leaving the zone or a stop sends a current
// object back to fresh. One object at a time: the next listed one is tried from the frame after the previous
// was captured or left. Nothing is captured while every useful point is busy, whatever the object's kind.
//
// Trace: "OnTargetCaptureStart" and "OnTargetCaptured" with "object" (the object's name); one "Launch" per
// body thrown with "object", "position", "velocity", "target" and "flightTime" as used at that moment.
#include <vector>

#include "game/capture/capture_object_types.h"
#include "game/capture/capture_point.h"
#include "game/capture/i_auto_lock_zone.h"
#include "game/capture/i_capturable.h"
#include "game/player/i_capture_manager.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"
#include "platform/math/vector.h"

namespace game::player {
class PlayerController;
}

namespace game::capture {

class CaptureZoneController;

class CaptureManager : public platform::Component, public game::player::ICaptureManager {
 public:
  // The engine log line of a throw whose flight time is not a positive number.
  static constexpr const char* kInvalidFlightTimeError =
      "ComputeStartVelocity called with invalid timeToTargetPosition";
  // Joystick movement stays blocked this long after a throw, seconds of game time.
  static constexpr float kJoystickBlockTime = 0.5f;

  platform::Event<ICapturable&> OnTargetCaptured;
  platform::Event<ICapturable&> OnTargetCaptureStart;

  // Level data.
  platform::Ref<IAutoLockZone> autoLockZoneController;
  platform::Ref<CaptureZoneController> captureZone;
  platform::Ref<platform::Transform> capturePointsContainer;  // its height sets the height of the swing
  // Captured objects that will be thrown, in order of capture.
  std::vector<platform::Ref<ICapturable>> capturedObjects;
  float pushDuration = 0.15f;                  // seconds from launch to the contraction point; must be > 0
  float captureSpeed = 1;                      // progress per second at resistance 1
  float throwSwingTime = 0;                    // seconds of the backward swing
  platform::AnimationCurve throwSwingCurveY;   // easing of the swing's height (time 0..1 -> fraction)
  platform::AnimationCurve throwSwingCurveXZ;  // easing of the swing's horizontal motion
  float maxPointDistance = 3.5f;               // distance of the contraction point ahead of the player
  platform::Vector3 contractionPointOffset;    // added to the contraction point
  bool enableAutoLock = false;
  bool instantCapture = false;   // every capture completes at its first attempt
  float zoomCameraLookTime = 2;  // seconds the look-ahead faces the contraction point after a throw
  float zoomCameraTime = 1;      // seconds of the camera zoom out and back
  float zoomOutDistance = 16;    // camera framing distance at the peak of the zoom
  std::vector<platform::Ref<CapturePoint>> pointsForUsefulObjects;
  std::vector<platform::Ref<CapturePoint>> pointsForGarbageObjects;
  platform::Ref<platform::GameObject> reticleOff;  // shown while nothing is held
  platform::Ref<platform::GameObject> reticleOn;   // shown while something is held

  static void Reflect(platform::TypeBuilder<CaptureManager>& t);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // A free point of the kind's list, made busy; null when all are busy. Chosen uniformly at random.
  platform::Transform* GetRandomFreePoint(CaptureObjectTypes type);
  int CapturedObjectCount() const override { return static_cast<int>(capturedObjects.size()); }
  float CaptureSpeed() const { return captureSpeed; }
  // Where the next throw goes (computed once per throw).
  platform::Vector3 CenterPoint() const;
  // The stop: resets a half-done capture, throws, frees every point, forgets the listed objects.
  void HandleMoveEnd();
  // The throw of everything held (nothing happens when nothing is held).
  void PushObjects();

  // The velocity that carries a body from `from` to `to` in `flightTime` seconds under vertical gravity
  // `gravityY` (negative). False, with kInvalidFlightTimeError in the log, when the flight time is not a
  // positive number; false when the result would not be finite.
  static bool ComputeStartVelocity(platform::Vector3 from, platform::Vector3 to, float flightTime,
                                   float gravityY, platform::Vector3& velocity);

  // Uncaptured capturables reported by the zone, in order of entry; and the one under way, if any.
  const std::vector<platform::Ref<ICapturable>>& ObjectsInCaptureZone() const {
    return _objectsInCaptureZone;
  }
  ICapturable* CurrentCapturableObject() const { return _currentCapturableObject.Get(); }

  // ICaptureManager (the player's view of the two events).
  int AddTargetCaptureStartListener(CaptureHandler handler, const platform::Object* owner) override;
  void RemoveTargetCaptureStartListener(int id) override { OnTargetCaptureStart.Remove(id); }
  int AddTargetCapturedListener(CaptureHandler handler, const platform::Object* owner) override;
  void RemoveTargetCapturedListener(int id) override { OnTargetCaptured.Remove(id); }

 private:
  void HandleTargetEntered(ICapturable& target);
  void HandleTargetExit(ICapturable& target);
  void HandlePlayerRevived();
  void SubscribeMoveEnd();
  bool HasFreeUsefulPoint() const;
  void LaunchBodies(ICapturable& held, platform::Vector3 target);

  std::vector<platform::Ref<ICapturable>> _objectsInCaptureZone;
  platform::Ref<ICapturable> _currentCapturableObject;

  // Subscriptions, kept so they come off the same objects they went on.
  platform::Ref<CaptureZoneController> _subscribedZone;
  platform::Ref<game::player::PlayerController> _subscribedPlayer;
  int _moveEndSubscriptions = 0;
  bool _subscribedRevive = false;
};

}  // namespace game::capture
