// The player's side of capturing: the animations picked by the captured object's kind, and the snatch
// approach ray (layer 25) that slows the player and decides when the pull starts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/player/player_controller.h"
#include "platform/physics/physics.h"
#include "tests/game/player/player_test_scene.h"

namespace game::player {
namespace {

using platform::Vector3;
using testing::FakeCapturable;
using testing::PlayerScene;
using testing::SceneOptions;

FakeCapturable Kind(bool snatchAble, bool pushable, bool instant) {
  FakeCapturable k;
  k.snatchAble = snatchAble;
  k.pushable = pushable;
  k.instant = instant;
  return k;
}

TEST(PlayerCaptureTest, CaptureEventsPickTheAnimationByKind) {
  struct Case {
    const char* name;
    FakeCapturable kind;
    bool captured;       // OnTargetCaptured rather than OnTargetCaptureStart
    bool pullingBefore;  // "breaking" before the event
    bool capturing, captureTrigger, breaking, brokeTrigger;
  };
  const Case cases[] = {
      {"start: pushable and instant", Kind(false, true, true), false, true, true, true, false, false},
      {"start: pushable, gradual", Kind(false, true, false), false, false, false, false, true, false},
      {"start: not pushable", Kind(false, false, true), false, false, false, false, true, false},
      {"start: snatchable leaves the pull alone", Kind(true, true, true), false, true, false, false, true,
       false},
      {"captured: pushable", Kind(false, true, false), true, true, true, true, false, false},
      {"captured: not pushable", Kind(false, false, false), true, true, false, false, false, true},
      {"captured: snatchable, not pushable", Kind(true, false, false), true, true, false, false, false, true},
  };
  PlayerScene s;
  for (const Case& c : cases) {
    s.Player().StopCapture();
    if (c.pullingBefore) {
      s.Player().StartPulling();
    } else {
      s.Player().StopPulling();
    }
    FakeCapturable kind = c.kind;
    if (c.captured) {
      s.Manager().captured.Invoke(kind);
    } else {
      s.Manager().started.Invoke(kind);
    }
    EXPECT_EQ(s.Anim().GetBool("capturing"), c.capturing) << c.name;
    EXPECT_EQ(s.TakeTrigger("capture"), c.captureTrigger) << c.name;
    EXPECT_EQ(s.Anim().GetBool("breaking"), c.breaking) << c.name;
    EXPECT_EQ(s.TakeTrigger("broke"), c.brokeTrigger) << c.name;
    EXPECT_FALSE(s.TakeTrigger("throw")) << c.name;
  }
}

TEST(PlayerCaptureTest, SnatchableCaptureRestoresTheApproachSpeed) {
  PlayerScene s;
  s.Player().moveSpeed = 1;
  s.Player().joyStickSense = 500;
  FakeCapturable snatch = Kind(true, false, false);
  s.Manager().started.Invoke(snatch);
  EXPECT_EQ(s.Player().moveSpeed, 5);
  EXPECT_EQ(s.Player().joyStickSense, 50);
  s.Player().moveSpeed = 1;
  s.Manager().captured.Invoke(snatch);
  EXPECT_EQ(s.Player().moveSpeed, 5);
}

TEST(PlayerCaptureTest, DestroyedPlayerLeavesTheCaptureManager) {
  PlayerScene s;
  EXPECT_EQ(s.Manager().started.Count(), 1u);
  platform::Engine::Get().Destroy(&s.Player().gameObject());
  s.ctx.Step();
  EXPECT_EQ(s.Manager().started.Count(), 0u);
  EXPECT_EQ(s.Manager().captured.Count(), 0u);
}

// The player stands at the origin facing +z; the ray starts 1 unit up and reaches 2 units ahead. Reach is in
// tenths of a unit. The ray's distance carries the physics' rounding (0.5 comes back as 0.50000006), so
// the reach of the 0.5 case sits a hair above 5.
struct SnatchCase {
  const char* name;
  float frontFace;  // distance of the object's near face from the player
  float snatchDistance;
  int layer;
  bool expected, slowed, pulling;
};

TEST(PlayerCaptureTest, SnatchApproachSlowsThePlayerAndPullsWithinReach) {
  const SnatchCase cases[] = {
      {"0.5 ahead, reach 5: pulls", 0.5f, 5.001f, 25, true, true, true},
      {"0.5 ahead, reach 4: only slows", 0.5f, 4, 25, false, true, false},
      {"1.5 ahead, reach 20: pulls", 1.5f, 20, 25, true, true, true},
      {"1.5 ahead, reach 10: only slows", 1.5f, 10, 25, false, true, false},
      {"beyond the ray: nothing", 2.5f, 50, 25, false, false, false},
      {"another layer: nothing", 0.5f, 5, 0, false, false, false},
  };
  for (const SnatchCase& c : cases) {
    SceneOptions o;
    o.controllerFields = R"(, "snatchDistance": )" + std::to_string(c.snatchDistance);
    // A 0.5-unit box whose near face is `frontFace` ahead of the player.
    o.extraObjects = R"(, {"name": "Column", "layer": )" + std::to_string(c.layer) +
                     R"(, "position": [0, 1, )" + std::to_string(c.frontFace + 0.25f) +
                     R"(], "components": [{"type": "BoxCollider", "size": [0.5, 2, 0.5]}]})";
    PlayerScene s(o);
    platform::Transform& column = s.ctx.Find("Column")->transform();
    EXPECT_EQ(s.Player().TryApproachSnatchAble(column), c.expected) << c.name;
    EXPECT_EQ(s.Anim().GetBool("breaking"), c.pulling) << c.name;
    if (c.slowed) {
      EXPECT_EQ(s.Player().joyStickSense, 500) << c.name;
      // The curve is read at ten times the distance (within the physics' rounding).
      EXPECT_NEAR(s.Player().moveSpeed, std::fabs(s.Player().snatchSlowing.Evaluate(c.frontFace * 10)) * 5,
                  0.05f)
          << c.name;
      EXPECT_LT(s.Player().moveSpeed, 5) << c.name;
    } else {
      EXPECT_EQ(s.Player().joyStickSense, 50) << c.name;
      EXPECT_EQ(s.Player().moveSpeed, 5) << c.name;
    }
  }
}

TEST(PlayerCaptureTest, SnatchReachIsInclusive) {
  SceneOptions o;
  o.extraObjects = R"(, {"name": "Column", "layer": 25, "position": [0, 1, 1],
    "components": [{"type": "BoxCollider", "size": [0.5, 2, 0.5]}]})";
  PlayerScene s(o);
  platform::Transform& column = s.ctx.Find("Column")->transform();
  platform::RaycastHit hit;
  ASSERT_TRUE(platform::Physics::Raycast(s.Position() + Vector3(0, 1, 0), {0, 0, 1}, hit, 2, 1 << 25));
  const float d = hit.distance * 10;
  s.Player().snatchDistance = d;
  EXPECT_TRUE(s.Player().TryApproachSnatchAble(column));
  s.Player().snatchDistance = std::nextafter(d, 0.0f);
  EXPECT_FALSE(s.Player().TryApproachSnatchAble(column));
}

TEST(PlayerCaptureTest, SnatchRaySeesTheBodyOfAChildColliderAndIgnoresOtherLayers) {
  SceneOptions o;
  o.controllerFields = R"(, "snatchDistance": 10)";
  o.extraObjects = R"(,
    {"name": "Glass", "position": [0, 1, 0.4], "components": [{"type": "BoxCollider", "size": [1, 1, 0.1]}]},
    {"name": "Turret", "layer": 25, "position": [0, 1, 1],
     "components": [{"type": "Rigidbody", "isKinematic": true}],
     "children": [{"name": "Head", "layer": 25, "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]})";
  PlayerScene s(o);
  platform::Transform& turret = s.ctx.Find("Turret")->transform();
  platform::Transform& head = s.ctx.Find("Turret/Head")->transform();
  // The hit reports the body's object, so the head itself is not what the ray found.
  EXPECT_FALSE(s.Player().TryApproachSnatchAble(head));
  EXPECT_EQ(s.Player().moveSpeed, 5);
  EXPECT_TRUE(s.Player().TryApproachSnatchAble(turret));
  EXPECT_TRUE(s.Anim().GetBool("breaking"));

  // Something else on the snatch layer in front: the approach resets and the pull stops.
  s.ctx.Spawn(R"({"objects": [{"name": "Crate", "layer": 25, "position": [0, 1, 0.6],
    "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.2]}]}]})");
  EXPECT_FALSE(s.Player().TryApproachSnatchAble(turret));
  EXPECT_FALSE(s.Anim().GetBool("breaking"));
  EXPECT_EQ(s.Player().joyStickSense, 50);
  EXPECT_EQ(s.Player().moveSpeed, 5);
}

TEST(PlayerCaptureTest, SnatchRayFollowsTheBodysFacing) {
  SceneOptions o;
  o.controllerFields = R"(, "snatchDistance": 10)";
  o.extraObjects = R"(, {"name": "Column", "layer": 25, "position": [1, 1, 0],
    "components": [{"type": "BoxCollider", "size": [0.5, 2, 0.5]}]})";
  PlayerScene s(o);
  platform::Transform& column = s.ctx.Find("Column")->transform();
  EXPECT_FALSE(s.Player().TryApproachSnatchAble(column));
  s.Player().rotatable->SetForward({1, 0, 0});
  EXPECT_TRUE(s.Player().TryApproachSnatchAble(column));
}

// While creeping up, the same finger offset gives a tenth of the joystick direction.
TEST(PlayerCaptureTest, ApproachMakesTheJoystickTenTimesLessSensitive) {
  SceneOptions o;
  o.controllerFields = R"(, "snatchDistance": 1)";
  o.extraObjects = R"(, {"name": "Column", "layer": 25, "position": [0, 1, 1.5],
    "components": [{"type": "BoxCollider", "size": [0.5, 2, 0.5]}]})";
  PlayerScene s(o);
  s.Player().TryApproachSnatchAble(s.ctx.Find("Column")->transform());
  s.Press({500, 500}, {500, 560});
  EXPECT_NEAR(s.Player().JoystickMovement().z, 0.12f, 1e-5);
}

}  // namespace
}  // namespace game::player
