#pragma once
// One animated value over time: a getter/setter (or a direct pointer) driven from its value at start to an
// end value, with easing, delay, loops and callbacks. Made by the factory functions of `Tweens`, owned and
// pooled by the `TweenManager`; the settings chain: Tweens::To(...)->SetEase(Ease::OutBack)->SetDelay(0.2f).
//
// Timeline: a tween starts on the manager's next update after the call that made it (never inside it),
// waits its delay, then reads its start value, fires OnStart once and plays `loops` cycles of `duration`
// seconds. Each update fires OnUpdate after the value is written; the last one fires OnComplete once and
// the tween is gone. A tween whose target object is destroyed stops at its next update without firing
// anything and without touching the value again.
//
// A raw Tween* is only good until the tween ends (its memory is reused); keep a TweenHandle across frames.
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/object.h"
#include "platform/math/animation_curve.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/tween/ease.h"

namespace platform {

class TweenManager;
class Sequence;
class Transform;

enum class LoopType : unsigned char {
  Restart,      // every cycle runs start -> end
  Yoyo,         // odd cycles run back end -> start
  Incremental,  // every cycle continues from where the last ended (offset by the change)
};

namespace detail {
// Reads and writes the tweened value as 1..4 floats (float, Vector2, Vector3, Color, Quaternion x y z w).
class TweenBinding {
 public:
  virtual ~TweenBinding() = default;
  virtual void Get(float* out) = 0;
  virtual void Set(const float* in) = 0;
};
}  // namespace detail

namespace detail {
// The parts of a tween that its update rarely reads: kept beside it in the pool, one per tween.
struct TweenData {
  float start_[4] = {0, 0, 0, 0};
  float change_[4] = {0, 0, 0, 0};
  unsigned char components_ = 0;
  bool speedBased_ = false;
  bool relative_ = false;
  float delay_ = 0;
  double delayElapsed_ = 0;
  uint32_t generation_ = 1;
  TweenManager* owner_ = nullptr;
  Sequence* parent_ = nullptr;
  float end_[4] = {0, 0, 0, 0};  // as given (an offset when relative)
  float endResolved_[4] = {0, 0, 0, 0};
  Vector3 axis_;  // RotateBy axis, LookAt point
  Vector3 up_ = Vector3::Up();
  float amount_ = 0;         // RotateBy angle, Jump power, Punch elasticity
  int count_ = 1;            // Jump count, Punch vibrato
  bool worldSpace_ = false;  // RotateBy about a world axis (pre-multiplied)
  EaseParams easeParams_;
  AnimationCurve curve_;
  Ref<Object> target_;
  std::unique_ptr<TweenBinding> binding_;
  std::function<void()> callbacks_[3];  // start, update, complete
  struct DeferredCallbacks {
    std::function<void()> fn[3];
    bool has[3] = {false, false, false};
  };
  std::unique_ptr<DeferredCallbacks> deferred_;  // set only when a running callback is replaced
  unsigned char firingMask_ = 0;                 // slots whose callback is running
  bool inPool_ = false;
};
}  // namespace detail

class alignas(64) Tween {
 public:
  Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  // Not virtual: tweens and sequences are only ever deleted as what they are, by their pools.
  ~Tween() = default;

  // ---- settings (chainable). Those that shape the timeline are ignored with a warning once it started.
  Tween* SetEase(Ease ease);
  // Back: overshoot; Elastic: amplitude and period.
  Tween* SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
  // A keyframed curve: evaluated at the elapsed fraction (0..1), its value is the eased fraction.
  Tween* SetEase(const AnimationCurve& curve);
  Tween* SetDelay(float seconds);
  // 0 or 1 = once, -1 = forever.
  Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
  // The duration given at creation becomes a speed: units per second (degrees for rotations).
  Tween* SetSpeedBased(bool speedBased = true);
  // True: advances on real time (unscaled), false: on game time.
  Tween* SetUpdate(bool isIndependentUpdate);
  // The end value is an offset from the start value (a rotation applied after the start rotation).
  Tween* SetRelative(bool relative = true);
  // Ties the tween to an object: killed silently once the object is destroyed; found by Tweens::Kill(target).
  Tween* SetTarget(Object* target);
  Tween* OnStart(std::function<void()> callback);
  Tween* OnUpdate(std::function<void()> callback);
  Tween* OnComplete(std::function<void()> callback);

  // ---- control
  // Stops the tween; with `complete` it first jumps to its end state and fires its callbacks.
  void Kill(bool complete = false);
  // Jumps to the end (the end of the current cycle for endless loops), fires OnComplete once, ends.
  void Complete();
  void Pause();
  void Play();

  // ---- state
  // False once killed or completed.
  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && playing_; }
  bool IsComplete() const { return complete_; }
  bool HasStarted() const { return started_; }
  bool IsSequence() const { return isSequence_; }
  bool IsNested() const { return d_->parent_ != nullptr; }
  bool IsIndependentUpdate() const { return independent_; }
  // The target set with SetTarget (or by a shortcut); null once it is destroyed.
  Object* Target() const { return d_->target_.Get(); }
  bool HasTarget() const { return hasTarget_; }
  float Delay() const { return d_->delay_; }
  int Loops() const { return loops_; }
  int CompletedLoops() const;
  // Seconds of one cycle (known for speed-based tweens once started), or of all cycles (-1 for endless).
  float Duration(bool includeLoops = true) const;
  // Seconds played since the delay ended, within the current cycle or over all cycles.
  float Elapsed(bool includeLoops = true) const;
  // Elapsed fraction 0..1, of the current cycle or of the whole tween (endless: the current cycle).
  float ElapsedPercentage(bool includeLoops = true) const;

 protected:
  friend class TweenManager;
  friend class Sequence;
  friend class Tweens;
  friend class TweenHandle;
  friend struct TweenFactory;

  enum class Mode : unsigned char {
    None,         // no value: delayed calls
    Lerp,         // component-wise from start to end
    DirectFloat,  // Lerp of a plain float through ptr_: the fast path
    Slerp,        // quaternion by the shortest way
    EulerLerp,  // Euler angles, each axis by the shortest way (or the equivalent angles, if that is shorter)
    LookAt,     // Slerp to the rotation facing a point, worked out at start
    RotateBy,   // start rotation turned about an axis by angle * eased fraction
    Jump,       // Lerp plus arcs of height `jumpPower`
    Punch,      // start + punch * decaying oscillation
    PunchRotation,
    Sequence,
  };

  // Called by the manager / the owning sequence.
  void ResetForReuse();
  static constexpr double kTimeEpsilon = 1e-6;
  // Standalone: one update of `dt` seconds.
  void Update(double dt) {
    // Fast path: a running float tween inside its cycle, no target, no curve.
    // One combined test (the flags share a byte) instead of a branch per flag.
    if ((mode_ == Mode::DirectFloat) & started_ & playing_ & !killed_ & !hasTarget_ & !useCurve_) {
      const double p = position_ + dt;
      if (p < static_cast<double>(duration_) - kTimeEpsilon) {
        position_ = p;
        float t = static_cast<float>(p * invDuration_);
        // Chosen by a bit mask, not a branch: which way a yoyo runs differs from tween to tween and a
        // branch on it is mispredicted half the time.
        const uint32_t back = 0u - (static_cast<uint32_t>(loopType_ == LoopType::Yoyo) &
                                    static_cast<uint32_t>(completedLoops_) & 1u);
        t = std::bit_cast<float>((std::bit_cast<uint32_t>(t) & ~back) |
                                 (std::bit_cast<uint32_t>(1.0f - t) & back));
        float e = EvaluateEase(ease_, t, d_->easeParams_);
        if (loopType_ == LoopType::Incremental) e += static_cast<float>(completedLoops_);
        *static_cast<float*>(ptr_) = start0_ + change0_ * e;
        if (hasUpdateCallback_) FinishUpdate(false);
        return;
      }
    }
    Advance(dt);
  }
  void Advance(double dt);
  void Begin();
  bool TargetLost() const { return hasTarget_ && !d_->target_.Life().Alive(); }
  // While in the manager's float lane the lane holds the position and the completed loops; anything that
  // changes how the tween plays takes it back to the general path first.
  double Position() const;
  int Cycle() const;
  void LeaveLane();
  // Renders the state at `position` seconds within cycle `cycle` (position clamped to 0..duration).
  void RenderAt(int cycle, double position);
  void WriteValue(const float* v);
  void ReadValue(float* v);
  float EasedFraction(float t) const;
  // Works out an Euler tween's change at its start; returns the largest turn of one axis (degrees).
  float BeginEuler();
  void FireStart();
  static constexpr int kStartSlot = 0, kUpdateSlot = 1, kCompleteSlot = 2;
  bool Fire(int slot);
  void SetCallback(int slot, std::function<void()>&& callback);
  void ReleaseResources();
  // Sequence playback of a nested tween at `local` seconds into its own timeline (delay excluded).
  void GotoNested(double local, bool forward);
  void RewindNested();
  void SetupValue(Mode mode, int components, const float* end, float duration);
  void FinishUpdate(bool completed);
  void CompleteNow();
  bool CheckNotStarted(const char* setting) const;
  double TotalDuration() const;

  // --- hot state: one cache line per tween, packed densely in the pool; the update of a running float
  // tween reads nothing else.
  double position_ = 0;  // seconds into the current cycle
  void* ptr_ = nullptr;  // direct target (float, Vector2, Vector3, Color), or null
  detail::TweenData* d_ = nullptr;
  float duration_ = 0;  // one cycle, seconds
  float invDuration_ = 0;
  int completedLoops_ = 0;
  float start0_ = 0;   // DirectFloat: start value
  float change0_ = 0;  // DirectFloat: end - start
  Mode mode_ = Mode::None;
  Ease ease_ = Ease::OutQuad;
  LoopType loopType_ = LoopType::Restart;
  bool killed_ : 1 = false;
  bool playing_ : 1 = true;
  bool started_ : 1 = false;
  bool hasTarget_ : 1 = false;
  bool hasUpdateCallback_ : 1 = false;
  bool useCurve_ : 1 = false;
  bool independent_ : 1 = false;
  bool complete_ : 1 = false;
  bool isSequence_ = false;
  bool laned_ = false;       // updated from the manager's float lane, not through Update
  int loops_ = 1;            // 1 = once, -1 = forever
  uint32_t slot_ = kNoSlot;  // index in the manager's running list
  static constexpr uint32_t kNoSlot = ~0u;
};

// Fraction of the punch still applied at eased fraction t (0 at both ends): `vibrato` swings out toward the
// punch, each swing back overshooting the start by `elasticity` (0..1) of the decaying amplitude.
float PunchShape(float t, int vibrato, float elasticity);

}  // namespace platform
