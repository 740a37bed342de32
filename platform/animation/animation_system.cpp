/*
 * Keeps the enabled animators and clip players in two lists and advances them in the animation
 * phase, animators first. Components add themselves on enable and remove themselves on disable and
 * on destruction. Advancing one can run event receivers that enable, disable or destroy others, so
 * the lists may change while they are walked; iterating_ and dirty_ are there for that case.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace platform {

AnimationSystem::AnimationSystem(Engine& engine) {
  engine.Subscribe(this, FramePhase::Animation);
}

namespace {
float DeltaFor(const Animator& a) {
  return a.updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
}
float DeltaFor(const Animation& a) {
  return a.unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
}

// A component listed twice would run at double speed, so adding one again does nothing.
template <class T>
void AddTo(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
// While the lists are walked, removal only blanks the entry; the walk compacts afterwards.
template <class T>
void RemoveFrom(std::vector<T*>& list, T& item, bool iterating, bool& dirty) {
  auto it = std::find(list.begin(), list.end(), &item);
  if (it == list.end()) return;
  if (iterating) {
    *it = nullptr;
    dirty = true;
  } else {
    list.erase(it);
  }
}
}  // namespace

template <class T>
void AnimationSystem::Run(std::vector<T*>& list, bool& iterating, bool& dirty) {
  iterating = true;
  const size_t count = list.size();  // those enabled during the walk start next frame
  // Walks by index because an enable during the walk can grow the vector and move its storage.
  for (size_t i = 0; i < count; ++i)
    if (T* item = list[i]) item->Advance(DeltaFor(*item));
  iterating = false;
  if (dirty) std::erase(list, nullptr);
}

void AnimationSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Animation) return;
  Run(animators_, iterating_, dirty_);
  Run(players_, iterating_, dirty_);
  // Cleared only after both walks: a receiver called from an animator may have blanked a player,
  // which the second walk sweeps out.
  dirty_ = false;
}

void AnimationSystem::Add(Animator& a) {
  AddTo(animators_, a);
}
void AnimationSystem::Remove(Animator& a) {
  RemoveFrom(animators_, a, iterating_, dirty_);
}
void AnimationSystem::Add(Animation& a) {
  AddTo(players_, a);
}
void AnimationSystem::Remove(Animation& a) {
  RemoveFrom(players_, a, iterating_, dirty_);
}

}  // namespace platform
