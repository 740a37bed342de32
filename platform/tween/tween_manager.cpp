#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "platform/core/engine.h"

namespace platform {

namespace {
constexpr size_t kTweenChunk = 256;
constexpr size_t kSequenceChunk = 32;
constexpr double kTimeEpsilon = 1e-6;  // Tween's

// Eases whose shape depends on EaseParams; the others are the same whatever the parameters.
bool UsesParams(Ease e) {
  return (e >= Ease::InElastic && e <= Ease::InOutElastic) || (e >= Ease::InBack && e <= Ease::InOutBack);
}
bool DefaultParams(const EaseParams& p) {
  const EaseParams d;
  return std::bit_cast<uint32_t>(p.overshoot) == std::bit_cast<uint32_t>(d.overshoot) &&
         std::bit_cast<uint32_t>(p.amplitude) == std::bit_cast<uint32_t>(d.amplitude) &&
         std::bit_cast<uint32_t>(p.period) == std::bit_cast<uint32_t>(d.period);
}

// A cycle ends inside the frame: what Tween::Advance and RenderAt do when one cycle, not the last, ends and
// the next goes on. Anything else (the last cycle, several cycles in one frame, zero length) is left to
// the general path, with the entry untouched.
template <Ease E>
[[gnu::noinline]] bool WrapLane(detail::TweenLaneEntry& l, detail::TweenLaneCycle& c, double p) {
  if (c.loops >= 0 && c.cycle + 1 >= c.loops) return false;
  if (!(c.duration > 0.0f)) return false;
  double q = p - static_cast<double>(c.duration);
  if (q < 0) q = 0;
  if (!(q < l.end)) return false;
  l.position = q;
  ++c.cycle;
  const bool backward = c.yoyo && (c.cycle & 1);
  l.flip = backward ? 1.0f : 0.0f;
  float t = static_cast<float>(q / static_cast<double>(c.duration));
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  if (backward) t = 1.0f - t;
  *l.value = l.start + l.change * EvaluateEase(E, t);
  return true;
}

// Advances the run of lane entries from `i` that share the code `code`; returns where the run stops (a
// different code, or a tween the general path must take on). Inside a cycle the arithmetic is
// Tween::Update's, step for step, with the easing fixed.
template <Ease E>
size_t RunLane(const uint8_t* op, detail::TweenLaneEntry* lane, detail::TweenLaneCycle* cycles, size_t i,
               size_t n, uint8_t code, double dt) {
  for (; i < n && op[i] == code; ++i) {
    detail::TweenLaneEntry& l = lane[i];
    const double p = l.position + dt;
    if (!(p < l.end)) {
      if (WrapLane<E>(l, cycles[i], p)) continue;
      break;
    }
    l.position = p;
    // t and 1 - t, exactly, with no branch on which way a yoyo runs: t lies in 0..1 (see EnterLane).
    const float t = std::fabs(l.flip - static_cast<float>(p * static_cast<double>(l.invDuration)));
    *l.value = l.start + l.change * EvaluateEase(E, t);
  }
  return i;
}

using LaneRun = size_t (*)(const uint8_t*, detail::TweenLaneEntry*, detail::TweenLaneCycle*, size_t, size_t,
                           uint8_t, double);
template <size_t... I>
constexpr std::array<LaneRun, sizeof...(I)> MakeLaneRuns(std::index_sequence<I...>) {
  return {&RunLane<static_cast<Ease>(I)>...};
}
}  // namespace

struct TweenManager::TweenChunk {
  Tween tweens[kTweenChunk];
  detail::TweenData data[kTweenChunk];
};
struct TweenManager::SequenceChunk {
  Sequence sequences[kSequenceChunk];
  detail::TweenData data[kSequenceChunk];
};

TweenManager::TweenManager(Engine& engine) : engine_(engine), token_(std::make_shared<const int>(0)) {
  engine.Subscribe(this, FramePhase::Tweens);
}

TweenManager::~TweenManager() {
  token_.reset();
  // Nothing fires: every tween is dropped with its callbacks.
  running_.clear();
  pending_.clear();
}

void TweenManager::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Tweens) return;
  const TimeState& time = engine_.TimeData();
  Update(time.deltaTime, time.unscaledDeltaTime);
}

Tween* TweenManager::CreateTween() {
  if (freeTweens_.empty()) {
    tweenChunks_.push_back(std::make_unique<TweenChunk>());
    allocated_ += kTweenChunk;
    TweenChunk& chunk = *tweenChunks_.back();
    for (size_t i = kTweenChunk; i-- > 0;) {
      chunk.tweens[i].d_ = &chunk.data[i];
      freeTweens_.push_back(&chunk.tweens[i]);
    }
  }
  Tween* t = freeTweens_.back();
  freeTweens_.pop_back();
  t->ResetForReuse();
  t->d_->owner_ = this;
  t->d_->inPool_ = false;
  pending_.push_back(t);
  return t;
}

Sequence* TweenManager::CreateSequence() {
  if (freeSequences_.empty()) {
    sequenceChunks_.push_back(std::make_unique<SequenceChunk>());
    allocated_ += kSequenceChunk;
    SequenceChunk& chunk = *sequenceChunks_.back();
    for (size_t i = kSequenceChunk; i-- > 0;) {
      chunk.sequences[i].d_ = &chunk.data[i];
      chunk.sequences[i].isSequence_ = true;
      freeSequences_.push_back(&chunk.sequences[i]);
    }
  }
  Sequence* s = freeSequences_.back();
  freeSequences_.pop_back();
  s->ResetForReuse();
  s->d_->owner_ = this;
  s->d_->inPool_ = false;
  pending_.push_back(s);
  return s;
}

void TweenManager::Adopt(Tween* tween) {
  // A tween taken into a sequence leaves the manager's lists at once, so that no stale entry can outlive
  // its reuse. In the running list it leaves a hole (the list may be being walked).
  for (size_t i = pending_.size(); i-- > 0;) {
    if (pending_[i] == tween) {
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
  if (tween->slot_ != Tween::kNoSlot) MakeHole(tween->slot_);
}

void TweenManager::Join(Tween* tween) {
  tween->slot_ = static_cast<uint32_t>(running_.size());
  running_.push_back(tween);
  op_.push_back(kGeneral);
  lane_.emplace_back();
  laneCycles_.emplace_back();
}

void TweenManager::MakeHole(size_t slot) {
  if (running_[slot]) running_[slot]->slot_ = Tween::kNoSlot;
  running_[slot] = nullptr;
  op_[slot] = kHole;
  ++holes_;
}

void TweenManager::Compact() {
  size_t kept = 0;
  for (size_t i = 0; i < running_.size(); ++i) {
    Tween* t = running_[i];
    if (!t) continue;
    if (kept != i) {
      running_[kept] = t;
      op_[kept] = op_[i];
      lane_[kept] = lane_[i];
      laneCycles_[kept] = laneCycles_[i];
      t->slot_ = static_cast<uint32_t>(kept);
    }
    ++kept;
  }
  running_.resize(kept);
  op_.resize(kept);
  lane_.resize(kept);
  laneCycles_.resize(kept);
  holes_ = 0;
}

void TweenManager::EnterLane(Tween* t) {
  // Only what the lane works out exactly as Update would: nothing to call, nothing to look up.
  if (t->mode_ != Tween::Mode::DirectFloat || !t->started_ || !t->playing_ || t->killed_ || t->hasTarget_ ||
      t->useCurve_ || t->hasUpdateCallback_ || t->loopType_ == LoopType::Incremental)
    return;
  if (UsesParams(t->ease_) && !DefaultParams(t->d_->easeParams_)) return;
  static_assert(kTimeEpsilon == Tween::kTimeEpsilon);
  const double end = static_cast<double>(t->duration_) - kTimeEpsilon;
  const bool yoyo = t->loopType_ == LoopType::Yoyo;
  // |flip - t| is t or 1 - t only while t <= 1, which a long cycle's rounded 1 / duration may pass.
  if (yoyo && !(static_cast<float>(end * static_cast<double>(t->invDuration_)) <= 1.0f)) return;
  detail::TweenLaneEntry& l = lane_[t->slot_];
  l.position = t->position_;
  l.end = end;
  l.value = static_cast<float*>(t->ptr_);
  l.invDuration = t->invDuration_;
  l.start = t->start0_;
  l.change = t->change0_;
  l.flip = yoyo && (t->completedLoops_ & 1) ? 1.0f : 0.0f;
  detail::TweenLaneCycle& c = laneCycles_[t->slot_];
  c.duration = t->duration_;
  c.cycle = t->completedLoops_;
  c.loops = t->loops_;
  c.yoyo = yoyo;
  op_[t->slot_] = static_cast<uint8_t>(static_cast<uint8_t>(t->ease_) | (t->independent_ ? kIndependent : 0));
  t->laned_ = true;
}

void TweenManager::LeaveLane(Tween* t) {
  t->position_ = lane_[t->slot_].position;
  t->completedLoops_ = laneCycles_[t->slot_].cycle;
  op_[t->slot_] = kGeneral;
  t->laned_ = false;
}

int TweenManager::LaneCount() const {
  return static_cast<int>(std::count_if(op_.begin(), op_.end(), [](uint8_t op) { return op < kGeneral; }));
}

void TweenManager::SetFloatLane(bool enabled) {
  laneEnabled_ = enabled;
  if (enabled) return;
  for (Tween* t : running_)
    if (t && t->laned_) LeaveLane(t);
}

void TweenManager::Recycle(Tween* tween) {
  if (tween->d_->inPool_) return;
  if (tween->isSequence_) static_cast<Sequence*>(tween)->ReleaseItems(*this);
  tween->ReleaseResources();
  tween->killed_ = true;
  tween->d_->inPool_ = true;
  tween->d_->parent_ = nullptr;
  ++tween->d_->generation_;
  if (tween->isSequence_) {
    freeSequences_.push_back(static_cast<Sequence*>(tween));
  } else {
    freeTweens_.push_back(tween);
  }
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  if (updating_) return;
  updating_ = true;
  joining_.swap(pending_);
  for (Tween* t : joining_) {
    if (t->killed_) {
      Recycle(t);
    } else {
      Join(t);
    }
  }
  joining_.clear();

  static constexpr auto kRuns = MakeLaneRuns(std::make_index_sequence<kEaseCount>());
  const double game = deltaTime > 0.0f ? deltaTime : 0.0f;
  const double real = unscaledDeltaTime > 0.0f ? unscaledDeltaTime : 0.0f;
  // One pass in creation order: runs of lane entries, and the general path for the rest and for lane
  // entries whose cycle ends now. A tween killed by a callback after its own turn goes on the next pass.
  const size_t n = running_.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t code = op_[i];
    if (code == kHole) {
      ++i;
      continue;
    }
    if (code < kGeneral) {
      const size_t next = kRuns[code & kEaseBits](op_.data(), lane_.data(), laneCycles_.data(), i, n, code,
                                                  code & kIndependent ? real : game);
      if (next != i) {
        i = next;
        continue;
      }
      LeaveLane(running_[i]);
    }
    Tween* t = running_[i];
    if (!t->killed_) t->Update(t->independent_ ? real : game);
    if (running_[i] == t) {
      if (t->killed_) {
        Recycle(t);
        MakeHole(i);
      } else if (t->mode_ == Tween::Mode::DirectFloat && laneEnabled_) {
        EnterLane(t);
      }
    }
    ++i;
  }
  if (holes_ > 0 && holes_ * 8 >= running_.size()) Compact();
  updating_ = false;
}

std::vector<Tween*> TweenManager::Matching(const Object* target) const {
  std::vector<Tween*> out;
  if (!target) return out;
  for (const auto* list : {&running_, &pending_})
    for (Tween* t : *list)
      if (t && !t->killed_ && t->hasTarget_ && t->d_->target_.Get() == target) out.push_back(t);
  return out;
}

int TweenManager::Kill(const Object* target, bool complete) {
  int n = 0;
  for (Tween* t : Matching(target)) {
    if (t->killed_) continue;
    t->Kill(complete);
    ++n;
  }
  return n;
}

int TweenManager::KillAll(bool complete) {
  std::vector<Tween*> all;
  for (const auto* list : {&running_, &pending_})
    for (Tween* t : *list)
      if (t && !t->killed_) all.push_back(t);
  int n = 0;
  for (Tween* t : all) {
    if (t->killed_) continue;
    t->Kill(complete);
    ++n;
  }
  return n;
}

bool TweenManager::IsTweening(const Object* target) const {
  return !Matching(target).empty();
}

int TweenManager::ActiveCount() const {
  int n = 0;
  for (const auto* list : {&running_, &pending_})
    for (Tween* t : *list)
      if (t && !t->killed_) ++n;
  return n;
}

}  // namespace platform
