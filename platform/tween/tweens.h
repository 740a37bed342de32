#pragma once
// Making tweens: getter/setter tweens for floats, vectors, colours and rotations, direct-variable tweens,
// transform shortcuts, sequences and delayed calls, and stopping tweens by target. Everything here works
// on the current engine's TweenManager. Unless an easing is set, tweens ease out-quad; jumps and punches
// run on linear time (their arcs and swings are their shape), and sequences are linear too.
//
//   Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5f)
//       ->SetEase(Ease::OutBack)->SetDelay(0.2f)->OnComplete([] { ... });
//
// Shortcuts on a transform take the transform as their target: destroying its object stops them silently,
// and Tweens::Kill(&transform) stops them. Speed-based rotations read their speed in degrees per second.
#include <functional>

#include "platform/core/transform.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_manager.h"

namespace platform {

class Tweens {
 public:
  // ---- any value through a getter and a setter (the setter is called at every update)
  static Tween* To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                   float duration);
  static Tween* To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                   float duration);
  static Tween* To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                   float duration);
  static Tween* To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                   float duration);
  // By the shortest way.
  static Tween* To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                   Quaternion endValue, float duration);

  // ---- a variable written directly. The variable must outlive the tween: give its owner with SetTarget.
  static Tween* To(float* value, float endValue, float duration);
  static Tween* To(Vector2* value, Vector2 endValue, float duration);
  static Tween* To(Vector3* value, Vector3 endValue, float duration);
  static Tween* To(Color* value, Color endValue, float duration);

  // ---- transforms. Positions and rotations in world space unless the name says local.
  static Tween* Move(Transform& transform, Vector3 endValue, float duration);
  // One coordinate; the others are read afresh at every update, so axis tweens on one transform combine.
  static Tween* MoveX(Transform& transform, float endValue, float duration);
  static Tween* MoveY(Transform& transform, float endValue, float duration);
  static Tween* MoveZ(Transform& transform, float endValue, float duration);
  static Tween* LocalMove(Transform& transform, Vector3 endValue, float duration);
  static Tween* LocalMoveX(Transform& transform, float endValue, float duration);
  static Tween* LocalMoveY(Transform& transform, float endValue, float duration);
  static Tween* LocalMoveZ(Transform& transform, float endValue, float duration);
  // To a rotation by the shortest way.
  static Tween* Rotate(Transform& transform, Quaternion endValue, float duration);
  static Tween* LocalRotate(Transform& transform, Quaternion endValue, float duration);
  // To local Euler angles (degrees), each axis by the shortest way: from 170 to -170 turns 20 degrees
  // through 180, never 340 back. The start is read from the rotation, which holds the angles in 0..360 and
  // in one of the two equivalent forms; the end is taken in whichever form turns less, so the tween never
  // takes a detour through a flipped pose. Speed-based, the speed is in degrees per second of the axis that
  // turns most. Relative, the end is an offset turned as given.
  static Tween* LocalRotateEuler(Transform& transform, Vector3 endEulerAngles, float duration);
  // Turns by `degrees` (any amount, also beyond 360) about `axis`: the object's own axis (Space::Self,
  // applied to the local rotation) or a world axis (Space::World).
  static Tween* RotateBy(Transform& transform, float degrees, Vector3 axis, float duration,
                         Space space = Space::Self);
  // Turns to face `worldPoint` (its direction is taken when the tween starts), keeping `up` up.
  static Tween* LookAt(Transform& transform, Vector3 worldPoint, float duration, Vector3 up = Vector3::Up());
  // Local scale.
  static Tween* Scale(Transform& transform, Vector3 endValue, float duration);
  static Tween* Scale(Transform& transform, float endValue, float duration);
  // Moves to `endValue` in `numJumps` arcs of height `jumpPower` above the straight path.
  static Tween* Jump(Transform& transform, Vector3 endValue, float jumpPower, int numJumps, float duration);
  static Tween* LocalJump(Transform& transform, Vector3 endValue, float jumpPower, int numJumps,
                          float duration);
  // Swings out by `punch` and back to where it started, `vibrato` times, each swing back overshooting the
  // start by `elasticity` (0..1) of the decaying amplitude. Position and scale are local; rotation punches
  // by Euler degrees applied after the local rotation.
  static Tween* PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                              float elasticity = 1.0f);
  static Tween* PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                           float elasticity = 1.0f);
  static Tween* PunchRotation(Transform& transform, Vector3 punchDegrees, float duration, int vibrato = 10,
                              float elasticity = 1.0f);

  // ---- timelines
  static Sequence* NewSequence();
  // Calls `callback` once, `delay` seconds from now (game time unless `ignoreTimeScale`), from the tween
  // update: never inside this call, at the next update at the earliest.
  static Sequence* DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);

  // ---- stopping
  static int Kill(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const Object* target);
  static int ActiveCount();
  static TweenManager& Manager();
};

}  // namespace platform
