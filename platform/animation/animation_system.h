#pragma once
// Advances every enabled Animator and Animation once per frame, after navigation and before the late frame
// step, in the order they were enabled (hierarchy order for a loaded scene).
#include <vector>

#include "platform/core/engine_service.h"

namespace platform {

class Animation;
class Animator;
class Engine;

class AnimationSystem : public EngineService {
 public:
  explicit AnimationSystem(Engine& engine);
  void OnPhase(FramePhase phase) override;

  void Add(Animator& a);
  void Remove(Animator& a);
  void Add(Animation& a);
  void Remove(Animation& a);

 private:
  template <class T>
  static void Run(std::vector<T*>& list, bool& iterating, bool& dirty);
  std::vector<Animator*> animators_;
  std::vector<Animation*> players_;
  bool iterating_ = false;
  bool dirty_ = false;
};

}  // namespace platform
