#pragma once
// The on-screen keycard icons that collected cards fly to. The windows implement these: the door's
// "KeyCardWindow" both; another window with a keycard icon may offer the counter alone.
#include <vector>

#include "platform/core/event_list.h"
#include "platform/core/object.h"

namespace platform {
class Transform;
}

namespace game::interactables {

class KeyCardController;

class IKeyCardCounter {
 public:
  virtual ~IKeyCardCounter() = default;
  // The world anchor under the camera where the keycard icon is drawn; none while there is no icon.
  virtual platform::Transform* KeyCardIconWorldPos() = 0;
  // `collected`: how many of the stage's cards have been collected so far.
  virtual void UpdateIcons(int collected) = 0;
};

class IKeyCardWindow : public IKeyCardCounter {
 public:
  static constexpr const char* kWindowName = "KeyCardWindow";

  // Called once the window's show animation has played; makes the icon anchor.
  virtual void Init() = 0;
  virtual void AddKeyCards(int count) = 0;
  // The arrows towards the cards still to find; `keyCardsUsed` is invoked after every card's flight with
  // whether all cards have arrived, so the window can follow the progress. The door outlives the window:
  // a listener the window adds there must do nothing once the window is gone.
  virtual void InitArrows(const std::vector<platform::Ref<KeyCardController>>& cards,
                          platform::EventList<bool>& keyCardsUsed, platform::Transform* doorCenter) = 0;
};

// Where a collected card flies: the open keycard window, else another open window with a keycard icon;
// none when no window is open (a faded stage change, a game over, no window layer).
IKeyCardCounter* FindKeyCardCounter();

}  // namespace game::interactables
