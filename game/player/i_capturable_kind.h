#pragma once
// What the player needs to know about an object being captured to pick its animation. The capture
// module's capturable contract extends this.

namespace game::player {

class ICapturableKind {
 public:
  virtual ~ICapturableKind() = default;
  virtual bool IsSnatchAble() const = 0;    // approached and torn loose
  virtual bool IsPushable() const = 0;      // held and thrown after capture
  virtual bool InstantCapture() const = 0;  // completes at its first attempt
};

}  // namespace game::player
