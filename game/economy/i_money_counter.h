#pragma once
// The on-screen money counter that collected coins fly to: the score window implements it.
namespace platform {
class Transform;
}

namespace game::economy {

class IMoneyCounter {
 public:
  virtual ~IMoneyCounter() = default;
  // The world anchor under the camera where the money icon is drawn; none while the window has no icon.
  virtual platform::Transform* MoneyIconWorldPos() = 0;
  virtual void UpdateMoneyCountText(int value) = 0;
};

// The counter of the score window that is open now, or none (a faded stage change, no window layer).
IMoneyCounter* FindMoneyCounter();

}  // namespace game::economy
