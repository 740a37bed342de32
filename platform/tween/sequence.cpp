/*
 * Builds a timeline as a list of items sorted by start time and plays it by moving a playhead over
 * that list. The adding calls fill the list and its length; once playing, RenderCycle turns a
 * cycle position into an eased timeline time, and Forward or Backward brings the items up to that
 * time. lastTime_ and the marks in the items carry the progress between calls, and OnCycleWrapped
 * and Rewind prepare them for the next cycle.
 */
#include "platform/tween/sequence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/tween/tween_manager.h"

namespace platform {

namespace {
constexpr double kTimeEpsilon = 1e-6;

double SafeTime(float t, const char* what) {
  if (std::isfinite(t) && t >= 0.0f) return t;
  Log::Warning(std::string("Sequence: ") + what + " must be a time of 0 or more; 0 is used");
  return 0;
}
}  // namespace

// The pool marks its sequences (their data sits beside them) and resets them before each use.
Sequence::Sequence() = default;

// A nested sequence is locked too, because its parent copied its total duration into an item and
// would not notice a later change.
bool Sequence::CheckEditable(const char* what) const {
  if (started_ || killed_ || d_->parent_) {
    Log::Warning(std::string("Sequence: cannot add ") + what +
                 " once the sequence runs or sits inside another sequence; ignored");
    return false;
  }
  return true;
}

void Sequence::AddItem(Item item) {
  // upper_bound lands behind equal starts: with starts 0, 1, 1, 2 a new item at 1 goes to index 3,
  // so items at the same time keep the order they were added in.
  auto it = std::upper_bound(items_.begin(), items_.end(), item.start,
                             [](double s, const Item& i) { return s < i.start; });
  length_ = std::max(length_, item.start + item.length);
  duration_ = static_cast<float>(length_);
  items_.insert(it, std::move(item));
}

void Sequence::AddTween(double at, Tween* tween) {
  if (!CheckEditable("a tween")) return;
  if (!tween) {
    Log::Warning("Sequence: a missing tween was added; ignored");
    return;
  }
  for (Tween* p = this; p; p = p->d_->parent_) {
    if (p == tween) {
      Log::Error("Sequence: a sequence cannot contain itself; ignored");
      return;
    }
  }
  if (tween->d_->owner_ != d_->owner_ || tween->d_->parent_ || tween->started_ || tween->killed_) {
    Log::Warning(
        "Sequence: only a new tween that has not started and is in no other sequence can be added; ignored");
    return;
  }
  // GotoNested takes loops_ - 1 as the last cycle and the item needs a finite length, so the count
  // must be positive.
  if (tween->loops_ < 0) {
    Log::Warning("Sequence: a tween inside a sequence cannot loop forever; it plays once");
    tween->loops_ = 1;
  }
  // Begin would recompute the duration of a speed-based tween after the item's length is already
  // fixed.
  if (tween->d_->speedBased_) {
    Log::Warning(
        "Sequence: a tween inside a sequence cannot be speed-based; its duration is read as seconds");
    tween->d_->speedBased_ = false;
  }
  d_->owner_->Adopt(tween);
  tween->d_->parent_ = this;
  Item item;
  // GotoNested ignores the delay, so it is folded in here: added at 2 with a delay of 0.5, the
  // tween starts at 2.5.
  item.start = at + tween->d_->delay_;
  item.length = tween->TotalDuration();
  item.tween = tween;
  lastInsert_ = at;
  AddItem(std::move(item));
}

Sequence* Sequence::Append(Tween* tween) {
  AddTween(length_, tween);
  return this;
}

Sequence* Sequence::Join(Tween* tween) {
  AddTween(lastInsert_, tween);
  return this;
}

Sequence* Sequence::Insert(float atTime, Tween* tween) {
  AddTween(SafeTime(atTime, "an insertion time"), tween);
  return this;
}

Sequence* Sequence::AppendCallback(std::function<void()> callback) {
  return InsertCallback(static_cast<float>(length_), std::move(callback));
}

Sequence* Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  if (!CheckEditable("a callback")) return this;
  Item item;
  item.start = SafeTime(atTime, "a callback time");
  item.callback = std::move(callback);
  AddItem(std::move(item));
  return this;
}

// Stores no item and only moves the end: with a length of 1, an interval of 0.5 makes the next
// Append start at 1.5.
Sequence* Sequence::AppendInterval(float seconds) {
  if (!CheckEditable("an interval")) return this;
  length_ += SafeTime(seconds, "an interval");
  duration_ = static_cast<float>(length_);
  return this;
}

// ------------------------------------------------------------------------------------------ playback

void Sequence::RenderCycle(int cycle, double position) {
  float f = duration_ > 0.0f ? static_cast<float>(position / duration_) : 1.0f;
  f = mathf::Clamp01(f);
  if (loopType_ == LoopType::Yoyo && (cycle & 1)) f = 1.0f - f;
  double to;
  if (!useCurve_ && ease_ == Ease::Linear) {
    to = static_cast<double>(f) * length_;
    if (f == 1.0f) to = length_;
  } else {
    to = static_cast<double>(EasedFraction(f)) * length_;
  }
  to = std::clamp(to, 0.0, length_);
  // An overshooting ease can move time backward inside a forward cycle, so the direction comes
  // from the last time, not from the loop type.
  if (to >= lastTime_) {
    Forward(to);
  } else {
    Backward(to);
  }
  lastTime_ = to;
}

void Sequence::Forward(double to) {
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& it = items_[i];
    if (it.start > to + kTimeEpsilon) break;
    if (!it.tween) {
      if (it.passed) continue;
      // Marked before the call, so a callback that completes this sequence and re-enters Forward
      // does not fire twice.
      it.passed = true;
      if (!it.callback) continue;
      if (TargetLost()) {
        killed_ = true;
        return;
      }
      it.callback();
      if (killed_) return;
      continue;
    }
    double local = std::clamp(to - it.start, 0.0, it.length);
    // rendered begins at -1, so a first visit at local time 0 still starts the tween, while a
    // finished one is skipped at its clamped length.
    if (local == it.rendered) continue;
    it.rendered = local;
    it.tween->GotoNested(local, true);
    if (killed_) return;
  }
}

void Sequence::Backward(double to) {
  // Last to first, so where two tweens drive the same value the earlier one writes last and its
  // state remains.
  for (size_t i = items_.size(); i-- > 0;) {
    Item& it = items_[i];
    if (!it.tween || it.rendered < 0) continue;
    double local = std::clamp(to - it.start, 0.0, it.length);
    if (local == it.rendered) continue;
    it.rendered = local;
    it.tween->GotoNested(local, false);
    if (killed_) return;
  }
}

// `cycle` is the one about to begin. Yoyo leaves the playhead alone because the next cycle runs on
// from there.
void Sequence::OnCycleWrapped(int cycle) {
  if (loopType_ == LoopType::Yoyo) {
    // Turning round: a forward cycle fires its callbacks again.
    if (!(cycle & 1))
      for (auto& it : items_) it.passed = false;
    return;
  }
  Rewind();
}

void Sequence::Rewind() {
  for (size_t i = items_.size(); i-- > 0;) {
    Item& it = items_[i];
    it.passed = false;
    if (it.tween && it.rendered > 0) {
      it.tween->RewindNested();
      // 0 rather than -1: the tween has started and now shows its start state, so it needs no
      // render until its local time passes 0.
      it.rendered = 0;
    }
  }
  lastTime_ = 0;
}

void Sequence::ReleaseItems(TweenManager& manager) {
  for (auto& it : items_)
    if (it.tween) manager.Recycle(it.tween);
  items_.clear();
  length_ = 0;
  lastInsert_ = 0;
  lastTime_ = 0;
}

}  // namespace platform
