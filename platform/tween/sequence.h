#pragma once
// A timeline of tweens, callbacks and intervals that plays as one tween. A nested tween sits at its
// insertion time plus its own delay; it reads its start value and fires OnStart when the sequence first
// reaches it. Build it before its first update (the call that made it and the rest of that frame); once it
// runs its layout is fixed. Its easing (linear unless set) warps the sequence's own time.
//
// Yoyo loops play the timeline backward on odd cycles; inserted callbacks fire only while playing forward.
// Incremental loops play as Restart. Nested tweens cannot loop forever or be speed-based (both are turned
// off with a warning), and they end with their sequence.
#include <functional>
#include <vector>

#include "platform/tween/tween.h"

namespace platform {

class Sequence final : public Tween {
 public:
  Sequence();

  // At the end of the timeline so far.
  Sequence* Append(Tween* tween);
  // At the same time as the last appended, joined or inserted tween.
  Sequence* Join(Tween* tween);
  Sequence* Insert(float atTime, Tween* tween);
  Sequence* AppendCallback(std::function<void()> callback);
  Sequence* InsertCallback(float atTime, std::function<void()> callback);
  Sequence* AppendInterval(float seconds);

  // The settings of Tween, returning the sequence so that chains can go on building it.
  Sequence* SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
  Sequence* SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f) {
    return Self(Tween::SetEase(ease, overshootOrAmplitude, period));
  }
  Sequence* SetEase(const AnimationCurve& curve) { return Self(Tween::SetEase(curve)); }
  Sequence* SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
  Sequence* SetLoops(int loops, LoopType type = LoopType::Restart) {
    return Self(Tween::SetLoops(loops, type));
  }
  Sequence* SetUpdate(bool isIndependentUpdate) { return Self(Tween::SetUpdate(isIndependentUpdate)); }
  Sequence* SetTarget(Object* target) { return Self(Tween::SetTarget(target)); }
  Sequence* OnStart(std::function<void()> callback) { return Self(Tween::OnStart(std::move(callback))); }
  Sequence* OnUpdate(std::function<void()> callback) { return Self(Tween::OnUpdate(std::move(callback))); }
  Sequence* OnComplete(std::function<void()> callback) {
    return Self(Tween::OnComplete(std::move(callback)));
  }

  // Seconds of one cycle of the timeline as built so far.
  float Length() const { return static_cast<float>(length_); }
  int ItemCount() const { return static_cast<int>(items_.size()); }

 private:
  friend class Tween;
  friend class TweenManager;

  struct Item {
    double start = 0;
    double length = 0;
    Tween* tween = nullptr;  // null: a callback
    std::function<void()> callback;
    double rendered = -1;  // tween: local time last rendered, -1 = never reached
    bool passed = false;   // callback: fired in this cycle
  };

  Sequence* Self(Tween*) { return this; }
  bool CheckEditable(const char* what) const;
  void AddTween(double at, Tween* tween);
  void AddItem(Item item);
  void RenderCycle(int cycle, double position);
  void OnCycleWrapped(int cycle);
  void Rewind();
  void Forward(double to);
  void Backward(double to);
  void ReleaseItems(TweenManager& manager);

  std::vector<Item> items_;  // by start time, insertion order among equals
  double length_ = 0;
  double lastInsert_ = 0;
  double lastTime_ = 0;
};

}  // namespace platform
