#pragma once
// The scene's player as the capture objects reach it: the game manager's player controller, or none.
namespace game::player {
class PlayerController;
}

namespace game::capture {

game::player::PlayerController* ScenePlayer();

}  // namespace game::capture
