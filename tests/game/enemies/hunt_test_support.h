#pragma once
// A flat yard with a navigation surface, the player template and patrolling enemies from the shipped
// template, for the hunt and patrol tests.
#include <string>

#include "game/enemies/patrolling_enemy_controller.h"
#include "game/player/player_controller.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "tests/game/enemies/enemies_test_support.h"

namespace tether::testing::enemies {

inline const char* kYardJson =
    R"({"name": "Level", "components": [{"type": "NavMeshSurface", "agentRadius": 0.35}],
  "children": [{"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]}]})";

inline std::string PlayerJson(platform::Vector3 at, bool godMode = false) {
  return R"({"template": "Player", "name": "Player", "layer": 9, "position": )" + Vec(at) +
         R"(, "overrides": [{"type": "PlayerController", "godMode": )" + (godMode ? "true" : "false") + "}]}";
}

// A patrolling enemy facing +z; `fields` are extra controller fields ("patrolType": ..., ...).
inline std::string PatrollerJson(const std::string& name, platform::Vector3 at,
                                 const std::string& fields = "") {
  std::string o =
      R"({"template": "Enemies/PatrollingEnemy", "name": ")" + name + R"(", "position": )" + Vec(at);
  if (!fields.empty()) o += R"(, "overrides": [{"type": "PatrollingEnemyController", )" + fields + "}]";
  return o + "}";
}

inline std::string Point(const std::string& name, platform::Vector3 at) {
  return R"({"name": ")" + name + R"(", "position": )" + Vec(at) + "}";
}

class Yard : public EnemyScene {
 public:
  explicit Yard(const std::string& objects)
      : EnemyScene(std::string(kGameManagerJson) + "," + kManagerJson + "," + kYardJson + "," + objects) {}

  game::enemies::PatrollingEnemyController* Patroller(const std::string& name) {
    return dynamic_cast<game::enemies::PatrollingEnemyController*>(Enemy(name));
  }
  game::player::PlayerController* Player() {
    platform::GameObject* go = ctx.Find("Player");
    return go ? go->GetComponent<game::player::PlayerController>() : nullptr;
  }
  // Runs frames until `done` holds or `seconds` pass; true when it held.
  bool RunUntil(float seconds, const std::function<bool()>& done) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      ctx.Step();
    }
    return done();
  }
};

inline float Flat(platform::Vector3 a, platform::Vector3 b) {
  a.y = b.y = 0;
  return platform::Vector3::Distance(a, b);
}

}  // namespace tether::testing::enemies
