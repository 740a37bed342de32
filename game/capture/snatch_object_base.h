#pragma once
// A capturable object that is torn loose rather than carried. Its capture neither starts nor progresses
// unless the player stands close enough in front of it (the player controller's TryApproachSnatchAble, asked
// every step, also slows the player down as it creeps up). Once captured it is snatched: its body stops
// being kinematic, is pulled toward the player once, and it can never be captured again.
#include "game/capture/capture_object_base.h"
#include "platform/math/vector.h"

namespace game::capture {

class SnatchObjectBase : public CaptureObjectBase {
 public:
  float snatchForce = 1;  // level data: scales the pull toward the player (and a beam's break-up)
  // Whether the player stood close enough in the latest step.
  bool isSnatchStarted = false;

  static void Reflect(platform::TypeBuilder<SnatchObjectBase>& t);

  // Nothing unless snatchable and not yet snatched; runs the base step only while the player is in reach.
  void TryCapture(float captureSpeed) override;
  // The base capture, then Snatch().
  void Capture() override;
  // Frees the body and pulls it toward the player (continuous force, once); no longer capturable.
  virtual void Snatch();

 protected:
  // The scene's player (through the game manager): whether it stands within reach in front of this object.
  // False without a player.
  virtual bool TryApproachPlayer();
  // Where the snatch pulls toward; this object's own position without a player (no pull).
  virtual platform::Vector3 PlayerPosition() const;
};

}  // namespace game::capture
