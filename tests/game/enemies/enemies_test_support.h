/*
 * Builds scenes out of JSON text and gives tests handles to what was loaded. EnemyScene wraps
 * comma-separated objects with Scene() and loads them into a context whose registration function
 * adds the recording components, because the JSON refers to components by type name. The recorders
 * append their calls to public vectors for tests to read back. kGameManagerJson points at objects
 * called "Enemies" and "Effects" but brings just the second, so it is meant to be joined with an
 * enemy manager such as kManagerJson. MakeCollision supports calling collision handlers directly,
 * without simulating a hit.
 */
#pragma once
// Shared pieces of the enemies tests: a small scene with a game manager whose effect manager records slow
// motions, enemies made from the shipped template, a puzzle object that records its appearance, and a tiny
// hand-made ragdoll (hips and two limbs).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/enemies/enemies_types.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_manager.h"
#include "game/enemies/ragdoll_controller.h"
#include "game/flow/game_manager.h"
#include "game/flow/i_effect_manager.h"
#include "game/flow/i_stage_puzzle_object.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/trace_recorder.h"

namespace tether::testing::enemies {

using tether::testing::TraceRecorder;

class RecordingEffects : public platform::Component, public game::flow::IEffectManager {
 public:
  static void Reflect(platform::TypeBuilder<RecordingEffects>&) {}
  void ActivateSlowMo(platform::Vector3 position) override { slowMos.push_back(position); }
  void PlayFadeInEffectWithCustomDuration(float, std::function<void()> done) override {
    if (done) done();
  }
  void PlayFadeOutEffectWitchCustomDuration(float, std::function<void()> done) override {
    if (done) done();
  }
  std::vector<platform::Vector3> slowMos;
};

// Adds one entry per AppearObject call, holding the flag it was given. The size therefore tells
// how often the object appeared, and the values tell whether it was asked to detach.
class RecordingPuzzleObject : public platform::Component, public game::flow::IStagePuzzleObject {
 public:
  static void Reflect(platform::TypeBuilder<RecordingPuzzleObject>&) {}
  bool AutoCollectAfterAppear() const override { return false; }
  void AppearObject(bool isNeedToDetach) override { appearances.push_back(isNeedToDetach); }
  std::vector<bool> appearances;
};

inline void RegisterTestTypes() {
  game::enemies::RegisterTypes();
  auto& r = platform::TypeRegistry::Global();
  r.Add<RecordingEffects>("RecordingEffects");
  r.Add<RecordingPuzzleObject>("RecordingPuzzleObject");
}

// Writes a JSON array. std::to_string keeps six decimals, so -0.9 becomes -0.900000 and anything
// smaller than a millionth is lost.
inline std::string Vec(platform::Vector3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// One enemy from the shipped template, as a JSON object (for a scene's "objects" list).
inline std::string EnemyJson(const std::string& name, platform::Vector3 position, bool active = true,
                             const std::string& controllerFields = "") {
  // The name goes into the JSON unescaped, so it must not contain quotes or backslashes.
  std::string o = R"({"template": "Enemies/Enemy", "name": ")" + name + R"(", "position": )" + Vec(position);
  if (!active) o += R"(, "active": false)";
  // The fields are bare "key": value pairs without braces, because they are placed after the
  // "type" entry of the override object.
  if (!controllerFields.empty())
    o += R"(, "overrides": [{"type": "EnemyController", )" + controllerFields + "}]";
  return o + "}";
}

// Holds two objects already joined by a comma, so it can be placed in a scene's list like a single
// one.
inline const char* kGameManagerJson = R"({"name": "GameManager", "components": [{"type": "GameManager",
    "enemyManager": "Enemies", "effectManager": "Effects"}]},
  {"name": "Effects", "components": [{"type": "RecordingEffects"}]})";
inline const char* kManagerJson = R"({"name": "Enemies", "components": [{"type": "EnemyManager"}]})";
// One unit thick and centred at -0.5, the floor has its top at height 0.
inline const char* kFloorJson = R"({"name": "Floor", "position": [0, -0.5, 0],
    "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]})";

// A scene of the given objects (comma-separated JSON objects).
inline std::string Scene(const std::string& objects) {
  return R"({"objects": [)" + objects + "]}";
}

class EnemyScene {
 public:
  // A fatal assertion can't be used in a constructor, so a failed load adds the log lines as test
  // failures and leaves loaded false. Tests check that flag before they look anything up.
  explicit EnemyScene(const std::string& objects) {
    loaded = ctx.LoadScene(Scene(objects));
    if (!loaded)
      for (const auto& line : platform::Log::Lines()) ADD_FAILURE() << line.text;
  }
  // Returns the first enemy with that name, or null when there is none.
  game::enemies::EnemyController* Enemy(const std::string& name) {
    for (auto* e : ctx.engine().FindObjectsOfType<game::enemies::EnemyController>(true))
      if (e->gameObject().Name() == name) return e;
    return nullptr;
  }
  game::enemies::EnemyManager* Manager() {
    return ctx.engine().FindObjectOfType<game::enemies::EnemyManager>(true);
  }
  RecordingEffects* Effects() { return ctx.engine().FindObjectOfType<RecordingEffects>(true); }

  SceneTestContext ctx{RegisterTestTypes};
  bool loaded = false;
};

inline platform::Collision MakeCollision(float impulse, platform::Collider* other = nullptr,
                                         platform::Rigidbody* body = nullptr) {
  platform::Collision c;
  c.collider = other;
  c.rigidbody = body;
  c.gameObject = other ? &other->gameObject() : nullptr;
  c.transform = c.gameObject ? &c.gameObject->transform() : nullptr;
  // The direction (0.6, 0.8, 0) has length 1, so the vector's magnitude equals the argument: 5
  // gives (3, 4, 0). Contacts stay empty; a handler that reads them needs the caller to add some.
  c.impulse = {impulse * 0.6f, impulse * 0.8f, 0};
  return c;
}

// Hips and two limbs (one on the hips, one on the first limb), no gravity from the world besides theirs.
inline const char* kTinyRagdollJson = R"({"name": "Rig", "position": [0, 3, 0],
  "components": [{"type": "RagdollController", "hipsRb": "Rig/Hips", "hipsCollider": "Rig/Hips",
                  "globalColliderListener": "Rig/Hips"}],
  "children": [
    {"name": "Hips", "components": [{"type": "Rigidbody", "mass": 5}, {"type": "BoxCollider", "size": [0.3, 0.2, 0.2]},
                                    {"type": "ColliderListener"}],
     "children": [
       {"name": "Upper", "position": [0, -0.1, 0],
        "components": [{"type": "Rigidbody", "mass": 2},
                       {"type": "CapsuleCollider", "center": [0, -0.2, 0], "radius": 0.06, "height": 0.4},
                       {"type": "CharacterJoint", "connectedBody": "Rig/Hips"}],
        "children": [
          {"name": "Lower", "position": [0, -0.4, 0],
           "components": [{"type": "Rigidbody", "mass": 1},
                          {"type": "CapsuleCollider", "center": [0, -0.2, 0], "radius": 0.05, "height": 0.4},
                          {"type": "CharacterJoint", "connectedBody": "Rig/Hips/Upper"}]}]}]}]})";

}  // namespace tether::testing::enemies
