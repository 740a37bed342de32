#include "platform/tween/tween_handle.h"

#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"

namespace platform {

TweenHandle::TweenHandle(Tween* tween) {
  if (!tween || !tween->d_->owner_ || tween->d_->inPool_) return;
  tween_ = tween;
  generation_ = tween->d_->generation_;
  owner_ = tween->d_->owner_->token_;
}

Tween* TweenHandle::Get() const {
  // The pool's memory lives as long as its manager; the generation tells a reused slot apart.
  if (!tween_ || owner_.expired()) return nullptr;
  if (tween_->d_->generation_ != generation_ || tween_->d_->inPool_) return nullptr;
  return tween_;
}

bool TweenHandle::IsActive() const {
  Tween* t = Get();
  return t && t->IsActive();
}

bool TweenHandle::IsPlaying() const {
  Tween* t = Get();
  return t && t->IsPlaying();
}

void TweenHandle::Kill(bool complete) {
  if (Tween* t = Get()) t->Kill(complete);
}

void TweenHandle::Complete() {
  if (Tween* t = Get()) t->Complete();
}

}  // namespace platform
