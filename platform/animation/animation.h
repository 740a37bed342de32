#pragma once
// Plays one clip at a time on its object, without a controller: doors, pickups, UI flourishes. A looping
// clip plays until stopped; another plays once and stays on its last pose. Clip events reach the object's
// components as with the Animator.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace platform {

class AnimationSystem;

class Animation : public Component {
 public:
  AnimationClip* clip = nullptr;      // the default clip
  std::vector<AnimationClip*> clips;  // others it can play by name
  bool playAutomatically = true;
  bool unscaledTime = false;

  static void Reflect(TypeBuilder<Animation>& t);
  ~Animation() override;
  void OnEnable() override;
  void OnDisable() override;

  // Plays the default clip from its start.
  bool Play();
  // Plays a clip by its asset path or the last part of it ("Animations/Door/Open" or "Open"). False (logged)
  // when it has no such clip.
  bool Play(std::string_view clipName);
  void Stop();
  bool IsPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(std::string_view clipName) const;
  // Seconds into the clip that plays (or played last).
  float Time() const { return time_; }

  // Called by the animation system.
  void Advance(float deltaTime);

 private:
  AnimationClip* Find(std::string_view name) const;
  void Start(AnimationClip* c);
  const std::vector<Transform*>& Targets(const AnimationClip& c);

  AnimationSystem* system_ = nullptr;
  AnimationClip* playing_ = nullptr;
  float time_ = 0;
  bool fresh_ = false;
  const AnimationClip* boundClip_ = nullptr;
  std::vector<Ref<Transform>> targetRefs_;
  std::vector<Transform*> scratch_;
  std::set<std::string> warnedEvents_;
};

}  // namespace platform
