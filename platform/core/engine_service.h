#pragma once
// Seam between the core frame loop and the subsystems built on top of it (input, physics, tweens, navigation,
// animation, camera, UI, rendering). A service lives as long as its engine and is created on first use.

namespace platform {

enum class FramePhase {
  Input,       // 1. read input
  UiEvents,    // 4. after Update(): UI clicks
  Tweens,      // 5. tweens and delayed calls
  Routines,    // 6. routines resume
  Navigation,  // 6. agents move
  Animation,   // 6. controllers advance
  Camera,      // 7. after LateUpdate(): the camera brain
  Render,      // 8. draw (desktop)
  EndOfFrame,  // 8. after deferred destructions, before a requested scene load
  Count
};

class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void OnPhase(FramePhase) {}
  // One fixed physics step: called after every FixedUpdate() hook of the step.
  virtual void OnPhysicsStep(float /*fixedDeltaTime*/) {}
  // Before a scene's objects are destroyed by a scene load.
  virtual void OnSceneUnloading() {}
  // After a scene's objects were created by a scene load (before the next frame).
  virtual void OnSceneLoaded(int /*buildIndex*/) {}
};

}  // namespace platform
