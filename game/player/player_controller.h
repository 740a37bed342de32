#pragma once
// The player character: turns the joystick window's drag into character-controller movement relative to the
// level's forward direction, turns the visible body toward the movement, drives the animation controller,
// answers the capture manager with capture, pull and throw animations, creeps up to snatchable objects, feeds
// the camera look-ahead, dies into a ragdoll and revives, walks forward on its own when asked, and is
// knocked back through its bounce manager.
//
// Movement: idle -> moving (first Move of a drag: OnMoveStart) -> idle (StopPlayer: OnMoveEnd).
// Life: alive -> dead (KillPlayer: OnPlayerDead) -> alive (RevivePlayer: OnPlayerRevived).
// Pieces other modules provide (capture zone and manager, ragdoll, camera target movers) are reached through
// small interfaces and skipped while absent.
#include "game/flow/i_player_character.h"
#include "game/player/i_camera_target_mover.h"
#include "game/player/i_capturable_kind.h"
#include "game/player/i_capture_manager.h"
#include "game/player/i_capture_zone.h"
#include "game/player/i_ragdoll.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"
#include "platform/math/vector.h"
#include "platform/tween/tween_handle.h"

namespace platform {
class Animator;
class CharacterController;
}  // namespace platform

namespace game::input {
class JoystickWindow;
}  // namespace game::input

namespace game::player {

using input::JoystickWindow;
class PlayerBounceManager;

class PlayerController final : public platform::Component, public game::flow::IPlayerCharacter {
 public:
  static constexpr const char* kJoystickWindowName = "JoystickWindow";
  // The physics layer of everything that can be snatched.
  static constexpr int kSnatchLayer = 25;
  static constexpr float kSnatchRayHeight = 1;
  static constexpr float kSnatchRayLength = 2;
  // Finger travel for full speed: the default, and while creeping up to a snatchable object.
  static constexpr float kDefaultJoyStickSense = 50;
  static constexpr float kSnatchJoyStickSense = 500;
  // Shorter movement vectors neither walk nor turn the player.
  static constexpr float kMinMovement = 0.1f;

  // Animation parameters of the character's controller asset, hashed once from their names.
  struct AnimatorParameter {
    const char* name;
    int id;
  };
  static const AnimatorParameter PlayerSpeed;         // "player_speed"
  static const AnimatorParameter WalkSpeed;           // "walk_speed"
  static const AnimatorParameter WalkVisualMaxSpeed;  // "walkSpeedMax", a constant of the asset
  static const AnimatorParameter IsMoving;            // "isMoving"
  static const AnimatorParameter DoThrow;             // "throw"
  static const AnimatorParameter DoCapture;           // "capture"
  static const AnimatorParameter IsCapturing;         // "capturing"
  static const AnimatorParameter IsBreaking;          // "breaking"
  static const AnimatorParameter DoBreak;             // "broke"

  platform::Event<> OnPlayerRevived;
  platform::Event<> OnPlayerDead;
  platform::Event<> OnMoveStart;
  platform::Event<> OnMoving;
  platform::Event<> OnMoveEnd;
  platform::Ref<platform::Transform> projectileTarget;  // level data: where turrets aim
  // The level's forward: pushing the joystick up walks along it. Camera offset triggers turn it.
  platform::Vector3 forwardMovementDirection{0, 0, 1};
  bool isJoystickDisabled = false;
  bool isJoystickMovementStarted = false;   // from the first Move of a drag until StopPlayer
  platform::Ref<ICaptureZone> captureZone;  // level data
  bool godMode = false;                     // level data: cannot be killed
  float moveSpeed = 5;                      // world units per second
  float joyStickSense = 50;                 // finger travel in screen pixels for full speed
  float rotationSpeed = 1;                  // level data: how fast the body turns toward the movement
  float gravityForce = 15;                  // level data: downward speed of the gravity step, units/s
  platform::Ref<platform::CharacterController> characterController;  // level data
  platform::Ref<platform::Transform> rotatable;                      // level data: the visible body
  platform::Ref<platform::Animator> animator;                        // level data
  platform::Ref<IRagdoll> ragDollController;                         // level data
  platform::Ref<PlayerBounceManager> bounceManager;                  // level data
  platform::Ref<ICaptureManager> captureManager;                     // level data
  platform::Ref<ICameraTargetMover> cameraBodyTargetMover;           // level data; may be absent
  platform::Ref<ICameraTargetMover> cameraLookTargetMover;           // level data; may be absent
  platform::Vector3 startFingerPos;  // the finger's screen position when the drag began
  // Level data: how close (in tenths of a world unit) the player must come before a snatch pulls.
  float snatchDistance = 0;
  float startSnatchMoveSpeed = 0;          // moveSpeed before the first frame; every snatch reset restores it
  platform::AnimationCurve snatchSlowing;  // level data: speed factor by scaled distance to the object

  static void Reflect(platform::TypeBuilder<PlayerController>& t);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // One movement step; `direction` is the joystick offset (screen x, y), length 0..1.
  void Move(platform::Vector3 direction);
  void StopPlayer();
  void KillPlayer(bool isCanRevive);
  void RevivePlayer();
  void OnPlayerFinishedLevel();
  void TeleportPlayerTo(platform::Vector3 position);
  void Bounce(platform::Vector3 direction, float bounceForce);
  void OverrideLookInPoint(platform::Vector3 lookPoint, float lookTime);
  void DisableJoystickMovement();
  void EnableJoystickMovement();
  void ActivateAutoForwardMove() { _isAutoMoveActivated = true; }
  // Called every frame by a snatchable object being captured: slows the player while the object is ahead
  // and answers whether it stands close enough to pull.
  bool TryApproachSnatchAble(platform::Transform& snatchTransform);
  void Throw();
  void StartCapture();
  void StopCapture();
  void StartPulling();
  void StopPulling();
  void BreakPulledObject();

  // Capture reactions (the capture manager's events).
  void OnTargetCaptureStart(ICapturableKind& object);
  void OnTargetCaptured(ICapturableKind& object);

  // Read-only state.
  ICaptureManager* CaptureManager() const { return captureManager.Get(); }
  IRagdoll* RagDollController() const { return ragDollController.Get(); }
  JoystickWindow* GetJoystickWindow() const;
  ICameraTargetMover* CameraBodyTargetMover() const { return cameraBodyTargetMover.Get(); }
  // The facing of the visible body.
  platform::Vector3 ForwardDirection() const;
  bool IsPlayerDead() const { return _isPlayerDead; }
  bool IsAutoMoveActivated() const { return _isAutoMoveActivated; }
  bool IsOverridedLookAhead() const { return _isOverridedLookAhead; }
  platform::Vector3 JoystickMovement() const { return _joystickMovement; }
  // The signed angle about the up axis from the level's forward to the world forward, degrees.
  float ForwardAngle() const;
  platform::Event<>& OnPlayerRevivedEvent() override { return OnPlayerRevived; }

  static float Remap(float s, float fromRangeStart, float fromRangeEnd, float toRangeStart, float toRangeEnd);

 private:
  void HandleJoyStickMoveStart(platform::Vector3 position);
  void HandleJoyStickMoved(platform::Vector3 position);
  void HandleJoyStickMoveEnd(platform::Vector3 position);
  // Opens a fresh joystick window and moves the three handlers over to it.
  void ConnectJoystickWindow();
  void DisconnectJoystickWindow();
  void RestoreSnatchSpeed();
  platform::Vector3 LookAheadDirection() const;
  bool CanMoveCharacter() const;

  void SetAnimatorBool(const AnimatorParameter& p, bool value);
  void SetAnimatorFloat(const AnimatorParameter& p, float value);
  void SetAnimatorTrigger(const AnimatorParameter& p);
  float AnimatorFloat(const AnimatorParameter& p) const;

  platform::Ref<JoystickWindow> _joystickWindow;
  platform::TweenHandle _overrideLookSequence;
  platform::Vector3 _joystickMovement;  // latest movement in world space, length 0..1
  platform::Vector3 _overridedLookPoint;
  bool _isAutoMoveActivated = false;
  bool _isPlayerDead = false;
  bool _isOverridedLookAhead = false;
  // Listener ids on the capture manager the handlers were added to.
  platform::Ref<ICaptureManager> _subscribedCaptureManager;
  int _captureStartListener = 0;
  int _capturedListener = 0;
};

}  // namespace game::player
