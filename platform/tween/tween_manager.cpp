#include "platform/tween/tween_manager.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

namespace {
constexpr size_t kTweenChunk = 256;
constexpr size_t kSequenceChunk = 32;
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
  active_.clear();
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
  auto it = std::find(active_.begin(), active_.end(), tween);
  if (it != active_.end()) {
    *it = nullptr;
    holes_ = true;
  }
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
      active_.push_back(t);
    }
  }
  joining_.clear();

  const double game = deltaTime > 0.0f ? deltaTime : 0.0f;
  const double real = unscaledDeltaTime > 0.0f ? unscaledDeltaTime : 0.0f;
  // One pass: update, and drop what ended while the tween is still in cache. A tween killed by a callback
  // after its own turn goes on the next pass. Vacated slots are cleared so the list never holds a tween
  // twice.
  const size_t n = active_.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    Tween* t = active_[i];
    if (!t) continue;
    if (!t->killed_) t->Update(t->independent_ ? real : game);
    if (t->killed_) {
      Recycle(t);
      active_[i] = nullptr;
    } else if (kept != i) {
      active_[kept++] = t;
      active_[i] = nullptr;
    } else {
      ++kept;
    }
  }
  active_.resize(kept);
  if (holes_) {
    // Tweens taken into sequences by callbacks left holes behind them.
    std::erase(active_, nullptr);
    holes_ = false;
  }
  updating_ = false;
}

std::vector<Tween*> TweenManager::Matching(const Object* target) const {
  std::vector<Tween*> out;
  if (!target) return out;
  for (const auto* list : {&active_, &pending_})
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
  for (const auto* list : {&active_, &pending_})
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
  for (const auto* list : {&active_, &pending_})
    for (Tween* t : *list)
      if (t && !t->killed_) ++n;
  return n;
}

}  // namespace platform
