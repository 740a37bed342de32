/*
 * Carries one tween through its settings, delay, start, rendering, callbacks and end. Advance
 * moves a standalone tween by time steps, while GotoNested puts a nested one at an absolute local
 * time; both call Begin on first use to read the start value, then RenderAt to turn a cycle and a
 * position into a value, and FinishUpdate to fire the callbacks. Callbacks may end the tween, so
 * killed_ and complete_ are tested again after them. ReleaseResources and ResetForReuse clear the
 * state for the next use.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween_manager.h"

namespace platform {

namespace {
Quaternion QuatOf(const float* v) {
  return {v[0], v[1], v[2], v[3]};
}
void Store(Quaternion q, float* v) {
  v[0] = q.x;
  v[1] = q.y;
  v[2] = q.z;
  v[3] = q.w;
}
Vector3 Vec3Of(const float* v) {
  return {v[0], v[1], v[2]};
}
}  // namespace

float PunchShape(float t, int vibrato, float elasticity) {
  // Written as a negated test so that NaN also returns 0.
  if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
  if (vibrato < 1) vibrato = 1;
  elasticity = mathf::Clamp01(elasticity);
  // Extremes x_0 = 0, x_k (k = 1..2v-1) alternating out (+) and back (-elasticity), decaying linearly,
  // x_2v = 0; equal time between extremes, eased in and out like a swing.
  const int segments = 2 * vibrato;
  // With vibrato 2 there are 4 segments and the extremes are 0, 1, -elasticity * 2/3, 1/3, 0. t =
  // 0.375 gives pos 1.5, so k is 1 and u is 0.5: halfway between 1 and -elasticity * 2/3.
  float pos = t * static_cast<float>(segments);
  int k = static_cast<int>(pos);
  if (k >= segments) k = segments - 1;
  float u = pos - static_cast<float>(k);
  auto extreme = [&](int i) {
    if (i <= 0 || i >= segments) return 0.0f;
    float amplitude = 1.0f - static_cast<float>(i - 1) / static_cast<float>(segments - 1);
    return (i % 2 == 1) ? amplitude : -elasticity * amplitude;
  };
  float a = extreme(k), b = extreme(k + 1);
  return a + (b - a) * (1.0f - std::cos(u * kPi)) * 0.5f;
}

// alignas(64) rounds the size up, so one field too many makes it 128 and stops the build; state
// that updates rarely read goes into TweenData.
static_assert(sizeof(Tween) == 64, "a tween's hot state is one cache line");

// ------------------------------------------------------------------------------------------ settings

bool Tween::CheckNotStarted(const char* setting) const {
  // AddTween has already copied the delay and the total duration into the parent's item, so a
  // change now would not reach the timeline.
  if (d_->parent_) {
    Log::Warning(std::string("Tween: ") + setting +
                 " must be set before the tween is added to a sequence; ignored");
    return false;
  }
  if (started_ || killed_) {
    Log::Warning(std::string("Tween: ") + setting + " cannot change once the tween started; ignored");
    return false;
  }
  return true;
}

Tween* Tween::SetEase(Ease ease) {
  LeaveLane();
  ease_ = ease;
  useCurve_ = false;
  d_->easeParams_ = {};
  return this;
}

Tween* Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  // The plain overload also resets the parameters, so only those set below differ from their
  // defaults.
  SetEase(ease);
  if (ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic) {
    d_->easeParams_.amplitude = overshootOrAmplitude;
    d_->easeParams_.period = period;
  } else {
    d_->easeParams_.overshoot = overshootOrAmplitude;
  }
  return this;
}

Tween* Tween::SetEase(const AnimationCurve& curve) {
  LeaveLane();
  if (curve.Length() == 0) {
    Log::Warning("Tween: an empty easing curve was given; the tween eases linearly");
    ease_ = Ease::Linear;
    useCurve_ = false;
    return this;
  }
  d_->curve_ = curve;
  useCurve_ = true;
  return this;
}

Tween* Tween::SetDelay(float seconds) {
  if (!CheckNotStarted("the delay")) return this;
  // NaN, infinite and negative delays become 0; an infinite one would keep Advance waiting
  // forever.
  d_->delay_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
  return this;
}

Tween* Tween::SetLoops(int loops, LoopType type) {
  if (!CheckNotStarted("the loops")) return this;
  // The stored count is either -1 or at least 1: -5 becomes -1 and 0 becomes 1. CompleteNow and
  // GotoNested use loops_ - 1 as the index of the last cycle.
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return this;
}

Tween* Tween::SetSpeedBased(bool speedBased) {
  if (!CheckNotStarted("speed-based")) return this;
  // Begin works out no distance for these kinds, so a speed would turn into a duration of 0.
  if (isSequence_ || mode_ == Mode::None || mode_ == Mode::Punch || mode_ == Mode::PunchRotation) {
    if (speedBased) Log::Warning("Tween: this kind of tween cannot be speed-based; ignored");
    return this;
  }
  d_->speedBased_ = speedBased;
  return this;
}

Tween* Tween::SetUpdate(bool isIndependentUpdate) {
  LeaveLane();
  independent_ = isIndependentUpdate;
  return this;
}

Tween* Tween::SetRelative(bool relative) {
  if (!CheckNotStarted("relative")) return this;
  d_->relative_ = relative;
  return this;
}

Tween* Tween::SetTarget(Object* target) {
  LeaveLane();
  d_->target_.Reset(target);
  // Stays true after the object is destroyed, which lets TargetLost tell a lost target from a
  // tween that never had one.
  hasTarget_ = target != nullptr;
  return this;
}

// Overwriting a std::function while it runs would destroy the captures it is using. Fire installs
// the stored replacement after the outermost call.
void Tween::SetCallback(int slot, std::function<void()>&& callback) {
  if (slot == kUpdateSlot) LeaveLane();
  if (d_->firingMask_ & (1u << slot)) {
    // That callback is running (perhaps further up the stack): swap the new one in once it returns.
    if (!d_->deferred_) d_->deferred_ = std::make_unique<detail::TweenData::DeferredCallbacks>();
    d_->deferred_->fn[slot] = std::move(callback);
    d_->deferred_->has[slot] = true;
    return;
  }
  d_->callbacks_[slot] = std::move(callback);
  // Mirrored in the hot state so that Update can skip callbacks without looking into TweenData.
  if (slot == kUpdateSlot) hasUpdateCallback_ = static_cast<bool>(d_->callbacks_[slot]);
}

Tween* Tween::OnStart(std::function<void()> callback) {
  SetCallback(kStartSlot, std::move(callback));
  return this;
}

Tween* Tween::OnUpdate(std::function<void()> callback) {
  SetCallback(kUpdateSlot, std::move(callback));
  return this;
}

Tween* Tween::OnComplete(std::function<void()> callback) {
  SetCallback(kCompleteSlot, std::move(callback));
  return this;
}

// ------------------------------------------------------------------------------------------ state

double Tween::TotalDuration() const {
  // An endless tween counts as one cycle here, so callers that need to tell it apart test loops_
  // themselves.
  return static_cast<double>(duration_) * (loops_ < 0 ? 1 : loops_);
}

float Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return duration_;
  return loops_ < 0 ? -1.0f : static_cast<float>(TotalDuration());
}

double Tween::Position() const {
  return laned_ ? d_->owner_->LanePosition(slot_) : position_;
}

int Tween::Cycle() const {
  return laned_ ? d_->owner_->LaneCycle(slot_) : completedLoops_;
}

int Tween::CompletedLoops() const {
  return Cycle();
}

void Tween::LeaveLane() {
  if (laned_) d_->owner_->LeaveLane(this);
}

float Tween::Elapsed(bool includeLoops) const {
  if (!started_) return 0.0f;
  const double position = Position();
  if (!includeLoops) return static_cast<float>(position);
  return static_cast<float>(position + static_cast<double>(duration_) * Cycle());
}

float Tween::ElapsedPercentage(bool includeLoops) const {
  if (!started_) return 0.0f;
  if (complete_) return 1.0f;
  const double position = Position();
  if (!includeLoops || loops_ < 0)
    return duration_ > 0 ? mathf::Clamp01(static_cast<float>(position / duration_)) : 1.0f;
  double total = TotalDuration();
  return total > 0 ? mathf::Clamp01(
                         static_cast<float>((position + static_cast<double>(duration_) * Cycle()) / total))
                   : 1.0f;
}

// ------------------------------------------------------------------------------------------ control

void Tween::Kill(bool complete) {
  // Nothing is freed here. killed_ is a mark that the running methods test after callbacks, which
  // is what lets a tween be killed from its own callback.
  if (killed_) return;
  LeaveLane();
  if (d_->parent_) {
    Log::Warning("Tween: a tween inside a sequence ends with its sequence; kill the sequence instead");
    return;
  }
  if (complete && !complete_) {
    CompleteNow();
    if (killed_) return;
  }
  killed_ = true;
}

void Tween::Complete() {
  if (killed_ || complete_) return;
  if (d_->parent_) {
    Log::Warning(
        "Tween: a tween inside a sequence completes with its sequence; complete the sequence instead");
    return;
  }
  CompleteNow();
}

void Tween::CompleteNow() {
  LeaveLane();
  if (TargetLost()) {
    killed_ = true;
    return;
  }
  // A tween completed during its delay still needs its start value and OnStart, so the delay is
  // marked as spent and it begins now.
  if (!started_) {
    d_->delayElapsed_ = d_->delay_;
    Begin();
    if (killed_) return;
    FireStart();
    if (killed_ || complete_) return;
  }
  // Rendering needs the index of the last cycle, not the count, because it decides the direction
  // of a yoyo: with 2 yoyo loops, cycle 1 ends back at the start value. The count becomes loops_
  // only after the render. Endless tweens stay in their current cycle.
  if (loops_ >= 0) completedLoops_ = loops_ - 1;
  position_ = duration_;
  RenderAt(completedLoops_, position_);
  if (killed_ || complete_) return;
  if (loops_ >= 0) completedLoops_ = loops_;
  FinishUpdate(true);
}

void Tween::Pause() {
  LeaveLane();
  playing_ = false;
}
void Tween::Play() {
  playing_ = true;
}

// ------------------------------------------------------------------------------------------ running

void Tween::SetupValue(Mode mode, int components, const float* end, float duration) {
  mode_ = mode;
  d_->components_ = static_cast<unsigned char>(components);
  for (int i = 0; i < 4; ++i) d_->end_[i] = i < components && end ? end[i] : 0.0f;
  // A duration that is not finite and positive becomes 0, which RenderAt treats as already at the
  // end.
  duration_ = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
  for (int i = 0; i < components && end; ++i) {
    if (!std::isfinite(end[i])) {
      // Never write NaN or infinity into a value: the tween does nothing.
      Log::Error("Tween: the end value is not a finite number; the tween does nothing");
      killed_ = true;
      return;
    }
  }
}

void Tween::ReadValue(float* v) {
  // The component count alone tells the type behind ptr_, so it must match the real object; 4 is
  // read as a Color. With neither a pointer nor a binding, v is left as it was.
  if (ptr_) {
    switch (d_->components_) {
      case 1:
        v[0] = *static_cast<float*>(ptr_);
        break;
      case 2: {
        auto p = *static_cast<Vector2*>(ptr_);
        v[0] = p.x, v[1] = p.y;
        break;
      }
      case 3: {
        auto p = *static_cast<Vector3*>(ptr_);
        v[0] = p.x, v[1] = p.y, v[2] = p.z;
        break;
      }
      case 4: {
        auto p = *static_cast<Color*>(ptr_);
        v[0] = p.r, v[1] = p.g, v[2] = p.b, v[3] = p.a;
        break;
      }
      default:
        break;
    }
  } else if (d_->binding_) {
    d_->binding_->Get(v);
  }
}

// Uses the same mapping from count to type as ReadValue; the two must change together.
void Tween::WriteValue(const float* v) {
  if (ptr_) {
    switch (d_->components_) {
      case 1:
        *static_cast<float*>(ptr_) = v[0];
        break;
      case 2:
        *static_cast<Vector2*>(ptr_) = {v[0], v[1]};
        break;
      case 3:
        *static_cast<Vector3*>(ptr_) = {v[0], v[1], v[2]};
        break;
      case 4:
        *static_cast<Color*>(ptr_) = {v[0], v[1], v[2], v[3]};
        break;
      default:
        break;
    }
  } else if (d_->binding_) {
    d_->binding_->Set(v);
  }
}

void Tween::Begin() {
  started_ = true;
  // For a speed-based tween duration_ still holds units per second here; it is replaced by seconds
  // below.
  const float speed = duration_;
  float distance = 0.0f;
  switch (mode_) {
    case Mode::None:
    case Mode::Sequence:
      break;
    case Mode::Lerp:
    case Mode::DirectFloat:
    case Mode::Jump: {
      ReadValue(d_->start_);
      float sq = 0.0f;
      for (int i = 0; i < d_->components_; ++i) {
        // From a start of 2, an end of 5 gives a change of 3; as a relative end it resolves to 7
        // with a change of 5.
        d_->endResolved_[i] = d_->relative_ ? d_->start_[i] + d_->end_[i] : d_->end_[i];
        d_->change_[i] = d_->endResolved_[i] - d_->start_[i];
        sq += d_->change_[i] * d_->change_[i];
      }
      distance = std::sqrt(sq);
      break;
    }
    case Mode::Punch:
      ReadValue(d_->start_);
      // The change is the punch itself, not a difference, since PunchShape brings the value back
      // to the start.
      for (int i = 0; i < d_->components_; ++i) d_->change_[i] = d_->end_[i];
      break;
    case Mode::PunchRotation:
      ReadValue(d_->start_);
      break;
    case Mode::EulerLerp: {
      ReadValue(d_->start_);
      distance = BeginEuler();
      break;
    }
    case Mode::Slerp: {
      ReadValue(d_->start_);
      Quaternion from = QuatOf(d_->start_), to = QuatOf(d_->end_);
      if (d_->relative_) to = from * to;
      Store(Quaternion::Normalize(to), d_->endResolved_);
      distance = Quaternion::Angle(from, QuatOf(d_->endResolved_));
      break;
    }
    case Mode::LookAt: {
      ReadValue(d_->start_);
      Quaternion from = QuatOf(d_->start_), to = from;
      // Without a Transform as target, or with a point within about 1e-6 units of it, the rotation
      // holds still, since there is no usable direction to face.
      if (auto* t = dynamic_cast<Transform*>(d_->target_.Get())) {
        Vector3 dir = d_->axis_ - t->Position();
        if (dir.SqrMagnitude() > 1e-12f) to = Quaternion::LookRotation(dir, d_->up_);
      }
      Store(to, d_->endResolved_);
      distance = Quaternion::Angle(from, to);
      break;
    }
    case Mode::RotateBy:
      ReadValue(d_->start_);
      distance = std::fabs(d_->amount_);
      break;
  }
  if (d_->speedBased_) {
    // A distance of 10 at speed 4 lasts 2.5 seconds. Speed 0 or a distance that is not finite
    // gives 0, so the tween ends at once instead of never.
    duration_ = speed > 0.0f && std::isfinite(distance) ? distance / speed : 0.0f;
    if (!std::isfinite(duration_)) duration_ = 0.0f;
  }
  invDuration_ = duration_ > 0.0f ? 1.0f / duration_ : 0.0f;
  // Copies in the hot state let the fast path in Update compute the value without the start and
  // change arrays.
  start0_ = d_->start_[0];
  change0_ = d_->change_[0];
}

float Tween::BeginEuler() {
  float largest = 0.0f;
  if (d_->relative_) {
    // An offset is turned as given, also beyond 180 degrees.
    for (int i = 0; i < 3; ++i) {
      // An offset of 720 stays 720 and makes two full turns; DeltaAngle would reduce it to 0.
      d_->change_[i] = d_->end_[i];
      largest = std::fmax(largest, std::fabs(d_->change_[i]));
    }
  } else {
    // (x, y, z) and (180 - x, y + 180, z + 180) are the same rotation; the start angles are read back from
    // the rotation in one of the two forms, so take whichever form of the end turns the least.
    const float* e = d_->end_;
    const float forms[2][3] = {{e[0], e[1], e[2]}, {180.0f - e[0], e[1] + 180.0f, e[2] + 180.0f}};
    float best[3] = {0, 0, 0};
    float bestLargest = INFINITY, bestSum = INFINITY;
    for (const auto& form : forms) {
      float c[3], formLargest = 0.0f, sum = 0.0f;
      for (int i = 0; i < 3; ++i) {
        c[i] = mathf::DeltaAngle(d_->start_[i], form[i]);
        formLargest = std::fmax(formLargest, std::fabs(c[i]));
        sum += std::fabs(c[i]);
      }
      // The largest turn of one axis decides, and within 1e-4 the smaller sum does. From (80, 180,
      // 180) to (100, 0, 0) the first form turns by 20, 180 and 180, while the second is (80, 180,
      // 180) and turns by 0, so the second is taken.
      if (formLargest < bestLargest - 1e-4f || (formLargest < bestLargest + 1e-4f && sum < bestSum)) {
        std::copy(c, c + 3, best);
        bestLargest = formLargest;
        bestSum = sum;
      }
    }
    std::copy(best, best + 3, d_->change_);
    largest = bestLargest;
  }
  // A broken end angle (NaN, infinite) holds still rather than writing NaN into the rotation.
  if (!std::isfinite(d_->change_[0] + d_->change_[1] + d_->change_[2])) {
    for (int i = 0; i < 3; ++i) d_->change_[i] = 0.0f;
    largest = 0.0f;
  }
  for (int i = 0; i < 3; ++i) d_->endResolved_[i] = d_->start_[i] + d_->change_[i];
  return largest;
}

float Tween::EasedFraction(float t) const {
  if (useCurve_) return d_->curve_.Evaluate(t);
  return EvaluateEase(ease_, t, d_->easeParams_);
}

void Tween::RenderAt(int cycle, double position) {
  if (mode_ == Mode::Sequence) {
    static_cast<Sequence*>(this)->RenderCycle(cycle, position);
    return;
  }
  if (mode_ == Mode::None) return;
  float t = duration_ > 0.0f ? static_cast<float>(position / duration_) : 1.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  // Mirrored before easing, so an odd cycle retraces the values of the forward one: a quarter of
  // the way in, t is 0.75.
  if (loopType_ == LoopType::Yoyo && (cycle & 1)) t = 1.0f - t;
  const float e = EasedFraction(t);
  // With start 0, change 10, cycle 2 and an eased fraction of 0.5, k is 2.5 and the value is 25.
  const float k = loopType_ == LoopType::Incremental ? e + static_cast<float>(cycle) : e;
  float v[4];
  switch (mode_) {
    case Mode::DirectFloat:
      *static_cast<float*>(ptr_) = start0_ + change0_ * k;
      return;
    case Mode::Lerp:
    case Mode::EulerLerp:
      // Runs over all four components; the unused ones have a change of 0, so v is fully set
      // before it is written.
      for (int i = 0; i < 4; ++i) v[i] = d_->start_[i] + d_->change_[i] * k;
      break;
    case Mode::Slerp:
    case Mode::LookAt:
      // Takes e rather than k, so incremental loops repeat the same turn here. Unclamped, so an
      // overshooting ease can turn past the end.
      Store(Quaternion::SlerpUnclamped(QuatOf(d_->start_), QuatOf(d_->endResolved_), e), v);
      break;
    case Mode::RotateBy: {
      Quaternion turn = Quaternion::AngleAxis(d_->amount_ * k, d_->axis_);
      Quaternion from = QuatOf(d_->start_);
      Store(Quaternion::Normalize(d_->worldSpace_ ? turn * from : from * turn), v);
      break;
    }
    case Mode::Jump: {
      for (int i = 0; i < 3; ++i) v[i] = d_->start_[i] + d_->change_[i] * k;
      // One arc per jump: height 4 h f (1 - f) peaks at h halfway through each jump.
      float n = e * static_cast<float>(d_->count_);
      // With 2 jumps and e = 0.75, n is 1.5 and f is 0.5: the top of the second jump.
      float f = n - std::floor(n);
      // An ease that leaves 0..1 would otherwise begin an extra arc outside the jumps.
      if (e >= 1.0f || e <= 0.0f) f = 0.0f;
      v[1] += d_->amount_ * 4.0f * f * (1.0f - f);
      v[3] = 0.0f;
      break;
    }
    case Mode::Punch: {
      float s = PunchShape(e, d_->count_, d_->amount_);
      for (int i = 0; i < 4; ++i) v[i] = d_->start_[i] + d_->change_[i] * s;
      break;
    }
    case Mode::PunchRotation: {
      float s = PunchShape(e, d_->count_, d_->amount_);
      Store(QuatOf(d_->start_) * Quaternion::Euler(Vec3Of(d_->end_) * s), v);
      break;
    }
    default:
      return;
  }
  WriteValue(v);
}

bool Tween::Fire(int slot) {
  std::function<void()>& callback = d_->callbacks_[slot];
  // The result says whether the caller may go on; an empty slot does not count as a failure.
  if (!callback) return !killed_;
  if (TargetLost()) {
    // A nested tween is not killed here; GotoNested marks it on the sequence's next visit.
    if (!d_->parent_) killed_ = true;
    return false;
  }
  // Called in place, never copied (no allocation per update).
  const unsigned char bit = static_cast<unsigned char>(1u << slot);
  // Callbacks can re-enter their own slot. Only the outermost call clears the bit and installs a
  // replacement, because after an inner call returns the outer one still runs on the same function
  // object.
  const bool outer = !(d_->firingMask_ & bit);
  d_->firingMask_ |= bit;
  callback();
  if (outer) {
    d_->firingMask_ &= static_cast<unsigned char>(~bit);
    if (d_->deferred_ && d_->deferred_->has[slot]) {
      callback = std::move(d_->deferred_->fn[slot]);
      d_->deferred_->fn[slot] = nullptr;
      d_->deferred_->has[slot] = false;
      if (slot == kUpdateSlot) hasUpdateCallback_ = static_cast<bool>(callback);
    }
  }
  return !killed_;
}

void Tween::FireStart() {
  Fire(kStartSlot);
}

void Tween::FinishUpdate(bool completed) {
  if (hasUpdateCallback_ && !Fire(kUpdateSlot)) return;
  if (killed_ || !completed || complete_) return;
  // Both flags are set before OnComplete runs, so Complete or Kill called from inside it returns
  // early and cannot fire it twice. A nested tween stays alive because its sequence may play it
  // again.
  complete_ = true;
  if (!d_->parent_) killed_ = true;
  Fire(kCompleteSlot);
}

void Tween::Advance(double dt) {
  if (killed_ || !playing_) return;
  if (TargetLost()) {
    killed_ = true;
    return;
  }
  if (!started_) {
    if (d_->delayElapsed_ < d_->delay_) {
      // Time left over from the delay goes into the first cycle: with a delay of 0.5, 0.4 elapsed
      // and a dt of 0.2, the tween starts 0.1 seconds in.
      d_->delayElapsed_ += dt;
      if (d_->delayElapsed_ + kTimeEpsilon < d_->delay_) return;
      dt = d_->delayElapsed_ > d_->delay_ ? d_->delayElapsed_ - d_->delay_ : 0.0;
      d_->delayElapsed_ = d_->delay_;
    }
    Begin();
    FireStart();
    if (killed_ || complete_) return;
    // OnStart may have destroyed the target, so it is tested again before a value is written.
    if (TargetLost()) {
      killed_ = true;
      return;
    }
  }
  position_ += dt;
  // A position within the epsilon of the end counts as the end, so steps whose sum rounds slightly
  // short do not cost another update.
  if (position_ < static_cast<double>(duration_) - kTimeEpsilon) {
    RenderAt(completedLoops_, position_);
    FinishUpdate(false);
    return;
  }
  // One or more cycles end in this update.
  int wraps = 0;
  while (position_ >= static_cast<double>(duration_) - kTimeEpsilon) {
    const bool last = loops_ >= 0 && completedLoops_ + 1 >= loops_;
    // A plain tween can skip the end of a middle cycle, since the render after the loop overwrites
    // it. A sequence must reach each end, or callbacks and nested tweens placed there would be
    // missed.
    if (last || isSequence_) {
      RenderAt(completedLoops_, duration_);
      if (killed_ || TargetLost()) {
        if (!killed_) killed_ = true;
        return;
      }
    }
    if (last) {
      completedLoops_ = loops_;
      position_ = duration_;
      FinishUpdate(true);
      return;
    }
    // Counted first, so that OnCycleWrapped receives the index of the cycle about to begin.
    ++completedLoops_;
    if (isSequence_) {
      static_cast<Sequence*>(this)->OnCycleWrapped(completedLoops_);
      if (killed_) return;
    }
    if (duration_ <= 0.0f) {
      // An endless loop of zero length plays one cycle per update.
      position_ = 0;
      break;
    }
    // With a duration of 1, a position of 2.2 wraps twice and leaves 0.2 in a cycle two further
    // on. The epsilon can let a cycle end slightly early, hence the clamp to 0 below.
    position_ -= duration_;
    if (position_ < 0) position_ = 0;
    // Only endless tweens may skip; a counted one has to stop on its last cycle.
    if (++wraps >= 64 && loops_ < 0) {
      // A huge frame over a short endless loop: skip whole cycles instead of replaying each one.
      double skipped = std::floor(position_ / duration_);
      position_ -= skipped * duration_;
      completedLoops_ += static_cast<int>(skipped);
      if (isSequence_) static_cast<Sequence*>(this)->OnCycleWrapped(completedLoops_);
    }
  }
  RenderAt(completedLoops_, position_);
  if (killed_) return;
  FinishUpdate(false);
}

void Tween::GotoNested(double local, bool forward) {
  if (killed_) return;
  if (TargetLost()) {
    killed_ = true;  // dead inside its sequence: skipped from now on, the sequence goes on
    return;
  }
  // Starting on the first visit means the start value includes what earlier tweens of the sequence
  // have already written.
  if (!started_) {
    Begin();
    FireStart();
    if (killed_) return;
  }
  const double total = TotalDuration();
  local = local < 0 ? 0 : (local > total ? total : local);
  int cycle = 0;
  double pos = 0;
  if (duration_ <= 0.0f) {
    cycle = loops_ - 1;
  } else {
    cycle = static_cast<int>(local / duration_);
    // With a duration of 2 and 3 loops, local time 5 is cycle 2 at position 1. At 6 the division
    // gives cycle 3; held at 2, the position becomes 2, the end of the last cycle rather than the
    // start of a fourth.
    if (cycle > loops_ - 1) cycle = loops_ - 1;
    pos = local - static_cast<double>(duration_) * cycle;
  }
  if (isSequence_ && forward) {
    // A looping sequence inside a sequence: finish and rewind each cycle it passes.
    auto* self = static_cast<Sequence*>(this);
    while (completedLoops_ < cycle) {
      RenderAt(completedLoops_, duration_);
      if (killed_) return;
      ++completedLoops_;
      self->OnCycleWrapped(completedLoops_);
    }
  }
  completedLoops_ = cycle;
  position_ = pos;
  RenderAt(cycle, pos);
  if (killed_) return;
  const bool atEnd = local >= total - kTimeEpsilon;
  if (!forward || !atEnd) {
    // Cleared when the playhead is before the end or moving back, so reaching the end again fires
    // OnComplete again.
    complete_ = false;
    if (hasUpdateCallback_) Fire(kUpdateSlot);
    return;
  }
  completedLoops_ = loops_;
  FinishUpdate(true);
}

// started_ stays set, so each replay uses the start value read the first time and does not fire
// OnStart again. A plain tween is rendered directly, without its update callback.
void Tween::RewindNested() {
  if (killed_ || !started_ || TargetLost()) return;
  completedLoops_ = 0;
  position_ = 0;
  complete_ = false;
  if (isSequence_) {
    static_cast<Sequence*>(this)->Rewind();
    return;
  }
  RenderAt(0, 0);
}

void Tween::ReleaseResources() {
  for (auto& c : d_->callbacks_) c = nullptr;
  d_->deferred_.reset();
  d_->binding_.reset();
  d_->curve_ = AnimationCurve();
  d_->target_.Reset();
  // A bit left set would make SetCallback defer the callbacks of the next use instead of storing
  // them.
  d_->firingMask_ = 0;
}

// Covers plain state only; callbacks, binding and curve are dropped by ReleaseResources.
// isSequence_, owner_, generation_ and inPool_ are left alone, and isSequence_ selects the default
// mode and ease.
void Tween::ResetForReuse() {
  position_ = 0;
  duration_ = 0;
  invDuration_ = 0;
  completedLoops_ = 0;
  for (int i = 0; i < 4; ++i) d_->start_[i] = d_->change_[i] = d_->end_[i] = d_->endResolved_[i] = 0.0f;
  start0_ = change0_ = 0.0f;
  ptr_ = nullptr;
  laned_ = false;
  slot_ = kNoSlot;
  mode_ = isSequence_ ? Mode::Sequence : Mode::None;
  ease_ = isSequence_ ? Ease::Linear : Ease::OutQuad;
  d_->components_ = 0;
  playing_ = true;
  killed_ = false;
  started_ = false;
  complete_ = false;
  hasTarget_ = false;
  hasUpdateCallback_ = false;
  useCurve_ = false;
  independent_ = false;
  d_->speedBased_ = false;
  d_->relative_ = false;
  loopType_ = LoopType::Restart;
  loops_ = 1;
  d_->delay_ = 0;
  d_->delayElapsed_ = 0;
  d_->parent_ = nullptr;
  d_->axis_ = {};
  d_->up_ = Vector3::Up();
  d_->amount_ = 0;
  d_->count_ = 1;
  d_->worldSpace_ = false;
  d_->easeParams_ = {};
  d_->target_.Reset();
}

}  // namespace platform
