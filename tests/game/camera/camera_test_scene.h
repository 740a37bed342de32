#pragma once
// A level for the camera tests: a game manager, a floor, the Player template with its own camera target
// movers, and the CameraRig template whose gameplay camera follows the player's body target.
#include <gtest/gtest.h>

#include <string>

#include "game/camera/camera_manager.h"
#include "game/camera/camera_target_mover.h"
#include "game/player/player_controller.h"
#include "game/player/player_types.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "tests/game/player/player_test_support.h"
#include "tests/support/scene_test_context.h"

namespace game::camera::testing {

using player::PlayerController;
using player::testing::PrefsGuard;

class CameraScene {
 public:
  explicit CameraScene(const std::string& extraObjects = "") {
    const std::string scene = R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}]},
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
      {"template": "Player", "name": "Player"},
      {"template": "CameraRig", "name": "CameraRig", "overrides": [
        {"path": "GameplayCamera", "type": "VirtualCamera", "follow": "Player/CameraBodyTarget"}]})" +
                              extraObjects + "]}";
    loaded = ctx.LoadScene(scene);
    if (!loaded) return;
    player = ctx.Find("Player")->GetComponent<PlayerController>();
    cameras = ctx.Find("CameraRig/Main Camera")->GetComponent<CameraManager>();
    gameplay = ctx.Find("CameraRig/GameplayCamera")->GetComponent<platform::VirtualCamera>();
    ctx.Step();  // every Start, and the brain picks its first camera
  }

  CameraTargetMover& BodyMover() {
    return *dynamic_cast<CameraTargetMover*>(player->cameraBodyTargetMover.Get());
  }
  CameraTargetMover& LookMover() {
    return *dynamic_cast<CameraTargetMover*>(player->cameraLookTargetMover.Get());
  }
  platform::CameraBrain& Brain() { return *cameras->brain; }

  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, 0.02f};
  bool loaded = false;
  PlayerController* player = nullptr;
  CameraManager* cameras = nullptr;
  platform::VirtualCamera* gameplay = nullptr;
};

}  // namespace game::camera::testing
