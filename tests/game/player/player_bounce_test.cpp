// The knock-back: a horizontal push whose force falls linearly to half over its duration, kept on the road.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/player/player_bounce_manager.h"
#include "game/player/player_controller.h"
#include "platform/core/time.h"
#include "tests/game/player/player_test_scene.h"

namespace game::player {
namespace {

using platform::Vector3;
using testing::PlayerScene;
using testing::SceneOptions;

constexpr float kDt = 1.0f / 60.0f;

TEST(PlayerBounceTest, ForceFallsLinearlyToHalfAndStopsAtTheDuration) {
  PlayerScene s;
  PlayerBounceManager& bounce = *s.Player().bounceManager;
  bounce.bounceDuration = 1;
  // The vertical part is dropped; the horizontal length (2) scales the push.
  s.Player().Bounce({2, 7, 0}, 10);
  const float start = platform::Time::GameTime();
  EXPECT_TRUE(bounce.IsBouncing());

  std::vector<float> steps;
  float x = s.Position().x;
  for (int i = 0; i < 70; ++i) {
    s.ctx.Step();
    steps.push_back(s.Position().x - x);
    x = s.Position().x;
  }
  EXPECT_FALSE(bounce.IsBouncing());
  // Frame k runs at elapsed = k * dt: step = 2 * (10 - 5 * elapsed) * dt, until elapsed reaches 1.
  for (int k = 1; k <= 70; ++k) {
    const float elapsed = static_cast<float>(start + k * kDt) - start;
    const float expected = elapsed >= 1.0f ? 0.0f : 2 * (10 - 5 * elapsed) * kDt;
    EXPECT_NEAR(steps[k - 1], expected, 2e-4f) << "frame " << k;
  }
  // About the mean force (7.5) for a second; the frames sample elapsed = dt .. 59 dt, which gives 14.75.
  EXPECT_NEAR(s.Position().x, 14.75f, 0.01f);
  EXPECT_NEAR(s.Position().z, 0, 1e-4);
}

TEST(PlayerBounceTest, ZeroDurationEndsOnItsFirstFrameWithoutMoving) {
  PlayerScene s;
  PlayerBounceManager& bounce = *s.Player().bounceManager;
  bounce.bounceDuration = 0;
  const Vector3 before = s.Position();
  bounce.DoBounce({3, 0, 3}, 50);
  s.ctx.Step();
  EXPECT_FALSE(bounce.IsBouncing());
  EXPECT_NEAR(s.Position().x, before.x, 1e-5);
  EXPECT_NEAR(s.Position().z, before.z, 1e-5);
}

TEST(PlayerBounceTest, KnockBackAddsToJoystickMovement) {
  PlayerScene s;
  s.Player().bounceManager->bounceDuration = 0.5f;
  s.Press({500, 500}, {500, 560});  // walking along +z
  const Vector3 before = s.Position();
  s.Player().Bounce({1, 0, 0}, 4);
  s.ctx.Step(10);
  EXPECT_GT(s.Position().x - before.x, 0.4f);
  EXPECT_GT(s.Position().z - before.z, 0.7f);
}

// On a level with a road, each step lands on the road's nearest point: the push cannot carry the player off.
TEST(PlayerBounceTest, RoadKeepsThePlayerOnIt) {
  SceneOptions o;
  o.floor = false;
  o.extraObjects = R"(, {"name": "Nav", "components": [{"type": "NavMeshSurface", "agentRadius": 0.4}],
    "children": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
      {"name": "Road", "components": [{"type": "NavMeshModifierVolume", "area": "Road", "size": [3, 2, 50],
                                        "center": [0, 0, 0]}]}]})";
  PlayerScene s(o);
  s.ctx.Step(2);
  s.Player().bounceManager->bounceDuration = 1;
  s.Player().Bounce({1, 0, 0}, 10);
  s.ctx.RunFor(1.2f);
  EXPECT_LT(s.Position().x, 2.0f);  // 15 units without the road
  EXPECT_GT(s.Position().x, 0.5f);
}

}  // namespace
}  // namespace game::player
