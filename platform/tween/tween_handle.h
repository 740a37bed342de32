#pragma once
// A weak handle to a tween or sequence, safe to keep across frames: once the tween has ended (completed,
// killed, its target gone) or its memory went to a new tween, the handle is inert and reads as inactive.
//   TweenHandle _scaler = Tweens::Scale(transform(), 2.0f, 0.3f)->OnComplete(...);
//   _scaler.Kill();
#include <cstdint>
#include <memory>

namespace platform {

class Tween;

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tween* tween);  // NOLINT: implicit, so a factory chain can be stored directly

  // The tween, or null once it has ended and may have been reused.
  Tween* Get() const;
  // Running, or waiting for its delay or its first update.
  bool IsActive() const;
  bool IsPlaying() const;
  void Kill(bool complete = false);
  void Complete();
  // Forgets the tween without touching it.
  void Reset() { *this = TweenHandle(); }
  explicit operator bool() const { return IsActive(); }

 private:
  Tween* tween_ = nullptr;
  uint32_t generation_ = 0;
  std::weak_ptr<const int> owner_;
};

}  // namespace platform
