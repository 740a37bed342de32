/*
 * Builds the scene JSON for a barrel from the shipped template, and for a floor to put under it,
 * so that a test states only the values it cares about.
 */
#pragma once
// Barrels for tests, made from the shipped template with a few overrides.
#include <string>

#include "game/destructibles/barrels/barrel_controller.h"
#include "platform/core/game_object.h"
#include "tests/support/scene_test_context.h"

namespace tether::testing::destructibles {

// `controllerFields`: extra BarrelController fields as JSON members, e.g. R"("explosionRadius": 2.5)".
inline game::destructibles::BarrelController* SpawnBarrel(SceneTestContext& ctx, const std::string& name,
                                                          platform::Vector3 position,
                                                          const std::string& controllerFields = "") {
  // Left empty, the template's own values apply. The name and the extra fields are pasted in
  // unescaped, so a quote inside the name would break the JSON.
  std::string overrides;
  if (!controllerFields.empty())
    overrides = R"(, "overrides": [{"type": "BarrelController", )" + controllerFields + "}]";
  const std::string json = R"({"objects": [{"template": "Destructibles/Barrel", "name": ")" + name +
                           R"(", "position": [)" + std::to_string(position.x) + "," +
                           std::to_string(position.y) + "," + std::to_string(position.z) + "]" + overrides +
                           "}]}";
  platform::GameObject* go = ctx.Spawn(json, name);
  return go ? go->GetComponent<game::destructibles::BarrelController>() : nullptr;
}

// The slab is 1 thick and centred at y -0.5, which puts its top at exactly y 0. Tests rely on that
// when they check heights.
inline platform::GameObject* SpawnFloor(SceneTestContext& ctx) {
  return ctx.Spawn(R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0],
                       "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]}]})");
}

}  // namespace tether::testing::destructibles
