/*
 * Turns joystick strokes into walking, turning and animator parameters, and takes the player
 * through automatic walking, death and revival. The joystick window's start event stores the
 * finger's origin, its moved events become a direction for Move(), and its end event throws what
 * is held and stops the player. Update() runs beside this for the automatic walk, the camera
 * look-ahead and gravity. Capture events and TryApproachSnatchAble() share moveSpeed,
 * joyStickSense and the pulling animation. Awake() makes the subscriptions and OnDestroy() takes
 * them back.
 */
#include "game/player/player_controller.h"

#include <algorithm>
#include <cmath>

#include "game/flow/game_manager.h"
#include "game/input/joystick_window.h"
#include "game/player/player_bounce_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/math/quaternion.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/tween/tweens.h"
#include "toolkit/windows/windows_manager.h"

namespace game::player {

using platform::Vector3;

namespace {
// Hashes a name once, when the constants below are initialised, so that the per-frame animator
// calls can pass a ready id. The name travels with it because those calls take both.
PlayerController::AnimatorParameter Parameter(const char* name) {
  return {name, platform::Animator::StringToHash(name)};
}
}  // namespace

const PlayerController::AnimatorParameter PlayerController::PlayerSpeed = Parameter("player_speed");
const PlayerController::AnimatorParameter PlayerController::WalkSpeed = Parameter("walk_speed");
const PlayerController::AnimatorParameter PlayerController::WalkVisualMaxSpeed = Parameter("walkSpeedMax");
const PlayerController::AnimatorParameter PlayerController::IsMoving = Parameter("isMoving");
const PlayerController::AnimatorParameter PlayerController::DoThrow = Parameter("throw");
const PlayerController::AnimatorParameter PlayerController::DoCapture = Parameter("capture");
const PlayerController::AnimatorParameter PlayerController::IsCapturing = Parameter("capturing");
const PlayerController::AnimatorParameter PlayerController::IsBreaking = Parameter("breaking");
const PlayerController::AnimatorParameter PlayerController::DoBreak = Parameter("broke");

void PlayerController::Reflect(platform::TypeBuilder<PlayerController>& t) {
  t.Field("projectileTarget", &PlayerController::projectileTarget)
      .Field("forwardMovementDirection", &PlayerController::forwardMovementDirection)
      .Field("isJoystickDisabled", &PlayerController::isJoystickDisabled)
      .Field("captureZone", &PlayerController::captureZone)
      .Field("godMode", &PlayerController::godMode)
      .Field("moveSpeed", &PlayerController::moveSpeed)
      .Field("joyStickSense", &PlayerController::joyStickSense)
      .Field("rotationSpeed", &PlayerController::rotationSpeed)
      .Field("gravityForce", &PlayerController::gravityForce)
      .Field("characterController", &PlayerController::characterController)
      .Field("rotatable", &PlayerController::rotatable)
      .Field("animator", &PlayerController::animator)
      .Field("ragDollController", &PlayerController::ragDollController)
      .Field("bounceManager", &PlayerController::bounceManager)
      .Field("captureManager", &PlayerController::captureManager)
      .Field("cameraBodyTargetMover", &PlayerController::cameraBodyTargetMover)
      .Field("cameraLookTargetMover", &PlayerController::cameraLookTargetMover)
      .Field("snatchDistance", &PlayerController::snatchDistance)
      .Field("snatchSlowing", &PlayerController::snatchSlowing)
      .Operation("StopPlayer", &PlayerController::StopPlayer)
      .Operation("KillPlayer", &PlayerController::KillPlayer)
      .Operation("RevivePlayer", &PlayerController::RevivePlayer)
      .Operation("OnPlayerFinishedLevel", &PlayerController::OnPlayerFinishedLevel)
      .Operation("DisableJoystickMovement", &PlayerController::DisableJoystickMovement)
      .Operation("EnableJoystickMovement", &PlayerController::EnableJoystickMovement)
      .Operation("ActivateAutoForwardMove", &PlayerController::ActivateAutoForwardMove)
      .Operation("Throw", &PlayerController::Throw)
      .Operation("StartCapture", &PlayerController::StartCapture)
      .Operation("StopCapture", &PlayerController::StopCapture)
      .Operation("StartPulling", &PlayerController::StartPulling)
      .Operation("StopPulling", &PlayerController::StopPulling)
      .Operation("BreakPulledObject", &PlayerController::BreakPulledObject);
}

// Maps linearly and does not clamp: Remap(1.5, 0, 3, 0, 1) is 0.5, and 6 in place of 1.5 gives 2.
// The source range must not be empty, or this divides by zero.
float PlayerController::Remap(float s, float fromRangeStart, float fromRangeEnd, float toRangeStart,
                              float toRangeEnd) {
  return (s - fromRangeStart) * (toRangeEnd - toRangeStart) / (fromRangeEnd - fromRangeStart) + toRangeStart;
}

// ---- lifecycle

void PlayerController::Awake() {
  ConnectJoystickWindow();
  if (ICaptureManager* manager = captureManager.Get()) {
    // The callbacks capture a bare this, so this is also passed as owner: the manager then drops
    // them when the player is destroyed.
    _captureStartListener = manager->AddTargetCaptureStartListener(
        [this](ICapturableKind& object) { OnTargetCaptureStart(object); }, this);
    _capturedListener = manager->AddTargetCapturedListener(
        [this](ICapturableKind& object) { OnTargetCaptured(object); }, this);
    // Remembers the manager that issued the two ids. captureManager is a public field and could
    // point elsewhere by the time OnDestroy() removes the listeners.
    _subscribedCaptureManager = captureManager;
  }
}

void PlayerController::Start() {
  // Written as a negated comparison so that NaN is replaced as well as zero and negative values.
  if (!(joyStickSense > 0)) {
    platform::Log::Error("PlayerController on '" + gameObject().Name() +
                         "': joyStickSense must be positive, got " + std::to_string(joyStickSense) +
                         "; using " + std::to_string(kDefaultJoyStickSense));
    joyStickSense = kDefaultJoyStickSense;
  }
  // The walking speed that snatch slowing is computed from and later returns to. A change to
  // moveSpeed after this point lasts only until the next RestoreSnatchSpeed().
  startSnatchMoveSpeed = moveSpeed;
}

void PlayerController::Update() {
  const float dt = platform::Time::DeltaTime();
  platform::CharacterController* cc = characterController.Get();

  // Automatic walking follows the world forward axis, not forwardMovementDirection, and turns the
  // body to match its parent. Move() ignores the joystick meanwhile, and StopPlayer() ends it.
  if (_isAutoMoveActivated) {
    SetAnimatorBool(IsMoving, true);
    if (CanMoveCharacter()) cc->Move(Vector3::Forward() * moveSpeed * dt);
    if (rotatable) rotatable->SetLocalEulerAngles(Vector3::Zero());
  }

  const Vector3 look = LookAheadDirection();
  const float angle = ForwardAngle();
  if (ICameraTargetMover* body = cameraBodyTargetMover.Get()) body->UpdateLookAhead(look, angle);
  if (ICameraTargetMover* lookMover = cameraLookTargetMover.Get()) lookMover->UpdateLookAhead(look, angle);

  // gravityForce acts as a constant falling speed, not an acceleration: 10 with a 0.02 s frame
  // moves the player down 0.2. Joystick walking adds twice that in Move(), so a walking frame asks
  // for 0.6 in all.
  if (!_isPlayerDead && CanMoveCharacter()) cc->Move(Vector3(0, -gravityForce * dt, 0));
}

void PlayerController::OnDestroy() {
  DisconnectJoystickWindow();
  if (ICaptureManager* manager = _subscribedCaptureManager.Get()) {
    manager->RemoveTargetCaptureStartListener(_captureStartListener);
    manager->RemoveTargetCapturedListener(_capturedListener);
  }
  _subscribedCaptureManager.Reset();
  // The delayed callback writes to this player, so it must not outlive it.
  _overrideLookSequence.Kill();
}

// ---- joystick

void PlayerController::ConnectJoystickWindow() {
  // Drops the subscriptions to an earlier window first, so that reconnecting on revival never
  // leaves two windows driving the player.
  DisconnectJoystickWindow();
  JoystickWindow* window = toolkit::windows::WindowsManager::Create<JoystickWindow>(kJoystickWindowName);
  _joystickWindow.Reset(window);
  if (!window) return;
  window->OnJoystickMoved.Add(this, &PlayerController::HandleJoyStickMoved);
  window->OnJoystickMoveStart.Add(this, &PlayerController::HandleJoyStickMoveStart);
  window->OnJoystickMoveEnd.Add(this, &PlayerController::HandleJoyStickMoveEnd);
}

void PlayerController::DisconnectJoystickWindow() {
  // A window still closing (or never closed) must stop driving this player.
  if (JoystickWindow* window = _joystickWindow.Get()) {
    window->OnJoystickMoved.Remove(this, &PlayerController::HandleJoyStickMoved);
    window->OnJoystickMoveStart.Remove(this, &PlayerController::HandleJoyStickMoveStart);
    window->OnJoystickMoveEnd.Remove(this, &PlayerController::HandleJoyStickMoveEnd);
  }
  _joystickWindow.Reset();
}

JoystickWindow* PlayerController::GetJoystickWindow() const {
  return _joystickWindow.Get();
}

void PlayerController::HandleJoyStickMoveStart(Vector3 position) {
  startFingerPos = position;
}

void PlayerController::HandleJoyStickMoved(Vector3 position) {
  // A sensitivity that is not positive gives no direction; Start() already named the bad value.
  if (!(joyStickSense > 0)) return;
  // The drag is cut at joyStickSense and divided by it, which gives a length from 0 to 1. With a
  // sense of 100, a drag of 50 gives 0.5 and a drag of 250 gives 1, so a smaller sense reaches
  // full speed sooner.
  const Vector3 offset = Vector3::ClampMagnitude(position - startFingerPos, joyStickSense) / joyStickSense;
  Move(offset);
}

void PlayerController::HandleJoyStickMoveEnd(Vector3 /*position*/) {
  // Letting go of the joystick is the throw gesture. The count is read before StopPlayer() raises
  // OnMoveEnd, whose subscribers may change what is held.
  if (ICaptureManager* manager = captureManager.Get(); manager && manager->CapturedObjectCount() > 0) Throw();
  StopCapture();
  StopPulling();
  StopPlayer();
}

void PlayerController::DisableJoystickMovement() {
  if (JoystickWindow* window = _joystickWindow.Get()) window->IsDisabled = true;
  // The player's own flag is what Move() tests, so movement stays blocked even without a window or
  // after a new one is connected.
  isJoystickDisabled = true;
}

void PlayerController::EnableJoystickMovement() {
  if (JoystickWindow* window = _joystickWindow.Get()) window->IsDisabled = false;
  isJoystickDisabled = false;
}

// ---- movement

float PlayerController::ForwardAngle() const {
  return Vector3::SignedAngle(forwardMovementDirection, Vector3::Forward(), Vector3::Up());
}

bool PlayerController::CanMoveCharacter() const {
  const platform::CharacterController* cc = characterController.Get();
  return cc && cc->IsActiveAndEnabled();
}

void PlayerController::Move(Vector3 direction) {
  if (_isAutoMoveActivated || isJoystickDisabled || !CanMoveCharacter()) return;
  // The first call of a stroke opens it, even when the drag is still too short to walk. The flag
  // stays set until StopPlayer(), so OnMoveStart is raised once per stroke.
  if (!isJoystickMovementStarted) {
    isJoystickMovementStarted = true;
    platform::Trace::Emit("OnMoveStart");
    OnMoveStart.Invoke();
  }
  // A subscriber may have stopped the player in the meantime.
  if (isJoystickMovementStarted) OnMoving.Invoke();

  const float angle = ForwardAngle();
  // The drag's y becomes z on the ground, then the turn by -angle lines world forward up with the
  // level's forward. With a level forward of +X, a full upward drag (0, 1, 0) becomes (1, 0, 0).
  const Vector3 movement =
      platform::Quaternion::AngleAxis(-angle, Vector3::Up()) * Vector3(direction.x, 0, direction.y);
  // Stored before the threshold test, so dragging back to the centre also ends the camera's
  // look-ahead.
  _joystickMovement = movement;

  // Too short a drag stops the walking animation but leaves the stroke open: OnMoveEnd waits for
  // StopPlayer(). The negated comparison also stops a NaN here.
  if (!(movement.Magnitude() > kMinMovement)) {
    SetAnimatorBool(IsMoving, false);
    return;
  }
  const float dt = platform::Time::DeltaTime();
  platform::CharacterController* cc = characterController.Get();
  // An OnMoveStart / OnMoving subscriber may have switched the controller off.
  if (!CanMoveCharacter()) return;
  // The length of movement scales the speed: a half drag at moveSpeed 6 and a 0.02 s frame covers
  // 0.06.
  cc->Move(Vector3(movement.x * moveSpeed * dt, -2 * gravityForce * dt, movement.z * moveSpeed * dt));

  if (platform::Transform* body = rotatable.Get()) {
    const Vector3 f = body->Forward();
    // The share of the turn made this frame, capped at 1 so that a long frame cannot overshoot:
    // rotationSpeed 10 at 0.02 s gives 0.2.
    const float t = platform::mathf::Clamp(rotationSpeed * dt, 0.0f, 1.0f);
    const Vector3 turned = f + (movement - f) * t;
    // Opposite directions can cancel out: at t = 0.5, forward (0, 0, 1) and movement (0, 0, -1)
    // give zero, which is no direction to face.
    if (turned != Vector3::Zero()) body->SetForward(turned);
  }

  // Uses the velocity the controller reports after the move, relative to moveSpeed, rather than
  // the speed asked for. The 0.001 avoids a division by zero at moveSpeed 0, and the floor of 0.1
  // keeps player_speed above zero while walking.
  const float s = cc->Velocity().Magnitude() / (moveSpeed + 0.001f);
  const float playerSpeed = std::max(s, 0.1f);
  SetAnimatorBool(IsMoving, true);
  SetAnimatorFloat(PlayerSpeed, playerSpeed);
  // The animator supplies the speed at which the walk counts as full: with 0.5 there, a
  // playerSpeed of 0.25 gives a walk_speed of 0.5, and from 0.5 upwards it stays at 1.
  const float walkMax = AnimatorFloat(WalkVisualMaxSpeed);
  // An asset without a positive "walkSpeedMax" would divide by zero: any motion then counts as full walk.
  const float walk = walkMax > 0 ? Remap(playerSpeed, 0, walkMax, 0, 1) : 1.0f;
  SetAnimatorFloat(WalkSpeed, platform::mathf::Clamp(walk, 0.0f, 1.0f));
}

// The common end of joystick strokes, automatic walking, death and level finish. It raises
// OnMoveEnd even if the player was standing, and clears the movement state first, so subscribers
// see a stopped player and may start a new movement.
void PlayerController::StopPlayer() {
  _isAutoMoveActivated = false;
  SetAnimatorBool(IsMoving, false);
  _joystickMovement = Vector3::Zero();
  isJoystickMovementStarted = false;
  if (JoystickWindow* window = _joystickWindow.Get()) window->ResetJoyStickState();
  // Where the walk ended: replay authors line up the next stroke by it.
  platform::Trace::Emit("OnMoveEnd", {{"position", transform().Position()}});
  OnMoveEnd.Invoke();
  if (ICaptureZone* zone = captureZone.Get()) zone->DeactivateZone();
  StopCapture();
}

void PlayerController::OnPlayerFinishedLevel() {
  // ICaptureZone offers no game object, so the zone is reached through its component side; a
  // missing zone or one that is no component gives null and is skipped.
  if (auto* zone = dynamic_cast<platform::Component*>(captureZone.Get())) zone->gameObject().SetActive(false);
  // With the controller off, CanMoveCharacter() is false, which ends joystick walking and gravity
  // alike.
  if (platform::CharacterController* cc = characterController.Get()) cc->SetEnabled(false);
  StopPlayer();
}

void PlayerController::TeleportPlayerTo(Vector3 position) {
  platform::CharacterController* cc = characterController.Get();
  // Player and controller are both off while the position is written, so neither acts on a
  // half-made jump. Both are on afterwards, whatever their state before. With a controller, its
  // transform is the one that moves.
  SetEnabled(false);
  if (cc) {
    cc->SetEnabled(false);
    cc->transform().SetPosition(position);
    cc->SetEnabled(true);
  } else {
    transform().SetPosition(position);
  }
  SetEnabled(true);
}

void PlayerController::Bounce(Vector3 direction, float bounceForce) {
  if (PlayerBounceManager* bounce = bounceManager.Get()) bounce->DoBounce(direction, bounceForce);
}

// ---- look-ahead

Vector3 PlayerController::LookAheadDirection() const {
  // An override wins over the joystick. Height is dropped before normalising, so from the origin a
  // point at (3, 5, 4) gives (0.6, 0, 0.8).
  if (_isOverridedLookAhead) {
    Vector3 d = _overridedLookPoint - transform().Position();
    d.y = 0;
    return d.Normalized();
  }
  if (_joystickMovement.Magnitude() > kMinMovement) return _joystickMovement.Normalized();
  return Vector3::Zero();
}

void PlayerController::OverrideLookInPoint(Vector3 lookPoint, float lookTime) {
  _isOverridedLookAhead = true;
  _overridedLookPoint = lookPoint;
  // Stops the previous timer, which would otherwise cut the new override short: with 2 s overrides
  // set at 0 s and 1 s, the first timer would clear the second at 2 s instead of 3 s.
  _overrideLookSequence.Kill();
  platform::Sequence* sequence =
      platform::Tweens::DelayedCall(lookTime, [this] { _isOverridedLookAhead = false; });
  sequence->SetTarget(this);
  _overrideLookSequence = sequence;
}

Vector3 PlayerController::ForwardDirection() const {
  // The body turns separately from the player object, so its forward is the facing direction when
  // it is set. The snatch ray follows this too.
  return rotatable ? rotatable->Forward() : transform().Forward();
}

// ---- death and revival

void PlayerController::KillPlayer(bool isCanRevive) {
  // A player already dead is not killed again, so game over and OnPlayerDead are not repeated for
  // one death.
  if (_isPlayerDead || godMode) return;
  if (game::flow::GameManager* manager = game::flow::GameManager::Instance.Get())
    manager->GameOver(isCanRevive);
  StopPlayer();
  _isPlayerDead = true;
  if (platform::CharacterController* cc = characterController.Get()) cc->SetEnabled(false);
  if (IRagdoll* ragdoll = ragDollController.Get()) ragdoll->SetRagDollState(true);
  // Written while the animator is still enabled, just before it is switched off for the ragdoll.
  SetAnimatorFloat(PlayerSpeed, 0);
  if (platform::Animator* a = animator.Get()) a->SetEnabled(false);
  platform::Trace::Emit("OnPlayerDead");
  OnPlayerDead.Invoke();
}

// Undoes the switches made by KillPlayer() and raises OnPlayerRevived last, when the player can
// move again. The position is left alone, and a living player is passed over without an event.
void PlayerController::RevivePlayer() {
  if (!_isPlayerDead) return;
  if (platform::Animator* a = animator.Get()) a->SetEnabled(true);
  _isPlayerDead = false;
  if (IRagdoll* ragdoll = ragDollController.Get()) ragdoll->SetRagDollState(false);
  if (platform::CharacterController* cc = characterController.Get()) cc->SetEnabled(true);
  // The earlier window went with every other window at game over.
  ConnectJoystickWindow();
  platform::Trace::Emit("OnPlayerRevived");
  OnPlayerRevived.Invoke();
}

// ---- snatch approach

bool PlayerController::TryApproachSnatchAble(platform::Transform& snatchTransform) {
  const Vector3 origin = transform().Position() + Vector3::Up() * kSnatchRayHeight;
  platform::RaycastHit hit;
  const bool hitSomething =
      platform::Physics::Raycast(origin, ForwardDirection(), hit, kSnatchRayLength, 1 << kSnatchLayer,
                                 platform::QueryTriggerInteraction::Collide);
  // Another object on that layer standing in front counts as a miss, even with the target right
  // behind it.
  if (hitSomething && hit.transform == &snatchTransform) {
    // Both the slowing curve and snatchDistance work in tenths of a distance unit: a hit at 0.4 is
    // compared as 4.
    const float d = hit.distance * 10;
    joyStickSense = kSnatchJoyStickSense;
    // Scales the starting speed, not the current one, so repeated calls do not compound: start 5
    // and curve value 0.4 give 2 every time. The absolute value keeps a curve that dips below zero
    // from reversing the walk.
    moveSpeed = std::fabs(snatchSlowing.Evaluate(d)) * startSnatchMoveSpeed;
    if (d <= snatchDistance) {
      StartPulling();
      return true;
    }
    return false;
  }
  RestoreSnatchSpeed();
  StopPulling();
  return false;
}

void PlayerController::RestoreSnatchSpeed() {
  moveSpeed = startSnatchMoveSpeed;
  joyStickSense = kDefaultJoyStickSense;
}

// ---- capture reactions and animation

void PlayerController::OnTargetCaptureStart(ICapturableKind& object) {
  // A snatchable object has been approached at reduced speed, so its capture start gives the speed
  // back. An instant pushable one goes straight to the holding animation, and the rest begin with
  // pulling.
  if (object.IsSnatchAble()) {
    RestoreSnatchSpeed();
  } else if (object.IsPushable() && object.InstantCapture()) {
    StartCapture();
    StopPulling();
  } else {
    StartPulling();
  }
}

void PlayerController::OnTargetCaptured(ICapturableKind& object) {
  StopPulling();
  if (object.IsSnatchAble()) RestoreSnatchSpeed();
  // A pushable object stays in hand, so the holding animation starts; others are finished with the
  // breaking one.
  if (object.IsPushable()) {
    StartCapture();
  } else {
    BreakPulledObject();
  }
}

// Sets off the animation alone; the captured objects are not touched here.
void PlayerController::Throw() {
  SetAnimatorTrigger(DoThrow);
}

void PlayerController::StartCapture() {
  // The bool lasts until StopCapture(), while the trigger marks the start of the capture.
  SetAnimatorBool(IsCapturing, true);
  SetAnimatorTrigger(DoCapture);
}

void PlayerController::StopCapture() {
  SetAnimatorBool(IsCapturing, false);
}
void PlayerController::StartPulling() {
  SetAnimatorBool(IsBreaking, true);
}
void PlayerController::StopPulling() {
  SetAnimatorBool(IsBreaking, false);
}
void PlayerController::BreakPulledObject() {
  SetAnimatorTrigger(DoBreak);
}

void PlayerController::SetAnimatorBool(const AnimatorParameter& p, bool value) {
  if (platform::Animator* a = animator.Get()) a->SetBool(p.id, value, p.name);
}
void PlayerController::SetAnimatorFloat(const AnimatorParameter& p, float value) {
  if (platform::Animator* a = animator.Get()) a->SetFloat(p.id, value, p.name);
}
void PlayerController::SetAnimatorTrigger(const AnimatorParameter& p) {
  if (platform::Animator* a = animator.Get()) a->SetTrigger(p.id, p.name);
}
float PlayerController::AnimatorFloat(const AnimatorParameter& p) const {
  const platform::Animator* a = animator.Get();
  // Without an animator this gives 0, which Move() treats like a missing walk maximum.
  return a ? a->GetFloat(p.id, p.name) : 0.0f;
}

}  // namespace game::player
