#pragma once
// Where collected keycards fly: the world anchor of the keycard icon on the open score window (game/ui
// implements it). Keycards (game/interactables) find it with FindKeyCardIcon().
namespace platform {
class Transform;
}

namespace game::flow {

class IKeyCardIcon {
 public:
  virtual ~IKeyCardIcon() = default;
  // The invisible anchor under the camera where the keycard icon is drawn; none before the window's first
  // frame or without a camera.
  virtual platform::Transform* KeyCardIconWorldPos() = 0;
};

// The icon of the open score window that is not closing, or none.
IKeyCardIcon* FindKeyCardIcon();

}  // namespace game::flow
