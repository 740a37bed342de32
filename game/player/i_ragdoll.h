#pragma once
// The player's ragdoll as death and revival switch it; the enemies module's ragdoll implements it.

namespace game::player {

class IRagdoll {
 public:
  virtual ~IRagdoll() = default;
  virtual void SetRagDollState(bool state) = 0;
};

}  // namespace game::player
