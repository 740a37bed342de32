#pragma once
// A level for player tests: the Player template with stand-ins for the capture manager and zone, the ragdoll
// and both camera targets, a game manager and (optionally) a floor. The animator runs a parameters-only
// controller, so triggers stay set until a test reads them.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "game/flow/game_manager.h"
#include "game/input/joystick_window.h"
#include "game/player/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/log.h"
#include "platform/physics/character_controller.h"
#include "platform/scene/resources.h"
#include "tests/game/player/player_test_support.h"
#include "tests/support/scene_test_context.h"

namespace game::player::testing {

struct SceneOptions {
  std::string controllerFields;  // extra PlayerController fields, starting with a comma
  std::string extraObjects;      // extra top-level objects, starting with a comma
  bool floor = true;
  bool realAnimator = false;  // the shipped controller asset instead of the parameters-only one
  bool rigLinks = true;       // capture manager, zone and ragdoll wired to the rig
};

inline void AddParametersOnlyController() {
  using platform::AnimatorControllerParameterType;
  auto c = std::make_unique<platform::AnimatorController>();
  auto add = [&](const char* name, AnimatorControllerParameterType type, float value = 0) {
    platform::AnimatorControllerParameter p;
    p.name = name;
    p.type = type;
    p.defaultValue.value = value;
    c->parameters.push_back(p);
  };
  add("isMoving", AnimatorControllerParameterType::Bool);
  add("player_speed", AnimatorControllerParameterType::Float);
  add("walk_speed", AnimatorControllerParameterType::Float);
  add("walkSpeedMax", AnimatorControllerParameterType::Float, 2);
  add("throw", AnimatorControllerParameterType::Trigger);
  add("capture", AnimatorControllerParameterType::Trigger);
  add("capturing", AnimatorControllerParameterType::Bool);
  add("breaking", AnimatorControllerParameterType::Bool);
  add("broke", AnimatorControllerParameterType::Trigger);
  platform::AnimatorLayer layer;
  platform::AnimatorState idle;
  idle.name = "Idle";
  layer.states.push_back(idle);
  c->layers.push_back(layer);
  c->OnLoaded();
  platform::Resources::AddAsset("Test/PlayerParameters", std::move(c));
}

class PlayerScene {
 public:
  explicit PlayerScene(const SceneOptions& o = {}) {
    AddParametersOnlyController();
    std::string scene = R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}]},
      {"name": "Rig", "components": [{"type": "FakeCaptureManager"}, {"type": "FakeCaptureZone"},
                                     {"type": "FakeRagdoll"}]},
      {"name": "BodyCam", "components": [{"type": "FakeCameraTarget"}]},
      {"name": "LookCam", "components": [{"type": "FakeCameraTarget"}]})";
    if (o.floor)
      scene +=
          R"(, {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]})";
    scene += R"(, {"template": "Player", "name": "Player", "overrides": [
        {"type": "PlayerController", )" +
             std::string(
                 o.rigLinks ? R"("captureManager": "Rig", "captureZone": "Rig", "ragDollController": "Rig", )"
                            : "") +
             R"("cameraBodyTargetMover": "BodyCam", "cameraLookTargetMover": "LookCam")" +
             o.controllerFields + "}";
    if (!o.realAnimator) scene += R"(, {"type": "Animator", "controller": "Test/PlayerParameters"})";
    scene += "]}" + o.extraObjects + "]}";
    if (!ctx.LoadScene(scene)) {
      std::string log;
      for (const auto& line : platform::Log::Lines()) log += line.text + "\n";
      throw std::runtime_error("the player test scene did not load:\n" + log);
    }
    player = ctx.Find("Player")->GetComponent<PlayerController>();
    rig = ctx.Find("Rig");
    ctx.Step();  // every Start
  }

  PlayerController& Player() { return *player; }
  platform::Animator& Anim() { return *player->animator; }
  platform::CharacterController& Cc() { return *player->characterController; }
  FakeCaptureManager& Manager() { return *rig->GetComponent<FakeCaptureManager>(); }
  FakeCaptureZone& Zone() { return *rig->GetComponent<FakeCaptureZone>(); }
  FakeRagdoll& Ragdoll() { return *rig->GetComponent<FakeRagdoll>(); }
  FakeCameraTarget& BodyCam() { return *ctx.Find("BodyCam")->GetComponent<FakeCameraTarget>(); }
  FakeCameraTarget& LookCam() { return *ctx.Find("LookCam")->GetComponent<FakeCameraTarget>(); }
  game::flow::GameManager& Game() { return *game::flow::GameManager::Instance; }
  platform::Vector3 Position() { return player->transform().Position(); }
  // A parameters-only trigger: read and cleared.
  bool TakeTrigger(const char* name) {
    const bool set = Anim().GetBool(name);
    Anim().ResetTrigger(name);
    return set;
  }

  // Finger down at `from` (one frame), then at `to` (one frame): the player has taken one step.
  void Press(platform::Vector2 from, platform::Vector2 to) {
    Touch(kFinger, platform::TouchPhase::Began, from);
    ctx.Step();
    Touch(kFinger, platform::TouchPhase::Moved, to);
    ctx.Step();
  }
  void Lift(platform::Vector2 at) {
    Touch(kFinger, platform::TouchPhase::Ended, at);
    ctx.Step();
    ctx.Step();  // the ended touch leaves the list
  }

  static constexpr int kFinger = 4;
  PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  PlayerController* player = nullptr;
  platform::GameObject* rig = nullptr;
};

}  // namespace game::player::testing
