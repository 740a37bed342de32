// The offset trigger at a corner of the level: it fires only for the forward direction it was built for,
// turns the forward (and so the joystick's mapping), and turns either the matching look-ahead offsets or the
// active camera.
#include "game/camera/camera_target_offset_changer_trigger.h"

#include <gtest/gtest.h>

#include <string>

#include "game/camera/camera_target_mover.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "tests/game/camera/camera_test_scene.h"

namespace game::camera {
namespace {

using platform::Vector3;
using testing::CameraScene;

// Compares axis by axis, so the tolerance bounds each component and not the distance. A tolerance
// of 0 demands exact equality, which the tests use for values that must not have been touched at
// all.
void ExpectNear(Vector3 actual, Vector3 expected, float tol, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// A corner trigger far from the player, entered by calling it: a quarter turn to the right.
CameraTargetOffsetChangerTrigger* Corner() {
  platform::GameObject* go = platform::GameObject::Create("Corner");
  go->transform().SetPosition({0, 0, 100});
  go->AddComponent<platform::BoxCollider>()->SetTrigger(true);
  auto* trigger = go->AddComponent<CameraTargetOffsetChangerTrigger>();
  // A positive quarter turn takes +z to +x, which is why the tests expect (0, 0, 1) to end as (1,
  // 0, 0). The turn time, key and target vector keep their defaults here; a test that depends on
  // another value sets it after this returns.
  trigger->angleToRotateOffset = 90;
  return trigger;
}

platform::Collider& PlayerCollider(CameraScene& s) {
  // The character controller is itself a collider, so handing it over directly imitates the
  // player's body entering the zone. It is dereferenced unchecked, so the scene must have loaded
  // first.
  return *s.player->characterController;
}

TEST(CameraOffsetTriggerTest, FiresOnlyForItsForwardDirectionAndTurnsItOverTheTime) {
  struct Case {
    const char* name;
    Vector3 targetVector, playerForward;
    bool fires;
  };
  // The two tiny y values bracket the direction tolerance: a difference of 0.000004 must still
  // fire and 0.00002 must not. The opposite direction is listed separately because a check that
  // ignored the sign would let it through.
  const Case cases[] = {
      {"built for the player's forward", {0, 0, 1}, {0, 0, 1}, true},
      {"within the tolerance", {0, 0, 1}, {0, 0.000004f, 1}, true},
      {"the player faces another way", {0, 0, 1}, {1, 0, 0}, false},
      {"walking back through it", {0, 0, 1}, {0, 0, -1}, false},
      {"just outside the tolerance", {0, 0, 1}, {0, 0.00002f, 1}, false},
  };
  for (const Case& c : cases) {
    // A new scene for each case, since a trigger that fired leaves the player's forward turned.
    CameraScene s;
    ASSERT_TRUE(s.loaded);
    CameraTargetOffsetChangerTrigger* trigger = Corner();
    trigger->targetVector = c.targetVector;
    s.player->forwardMovementDirection = c.playerForward;
    trigger->OnTriggerEnter(PlayerCollider(s));
    s.ctx.Step(5);  // 0.1 s: half-way
    if (c.fires) {
      const Vector3 f = s.player->forwardMovementDirection;
      // An even turn would be at 45 degrees here, with x near 0.71. The loose bounds, above 0.5
      // (30 degrees) and below 1, only prove that the turn is spread over time and neither jumps
      // to the end nor starts late.
      EXPECT_GT(f.x, 0.5f) << c.name << ": under way";
      EXPECT_LT(f.x, 1) << c.name << ": under way";
    }
    s.ctx.Step(5);  // 0.2 s
    // When the trigger must not fire, the forward has to be exactly the one the case set, even
    // after the full turn time has passed.
    const Vector3 expected = c.fires ? Vector3(1, 0, 0) : c.playerForward;
    ExpectNear(s.player->forwardMovementDirection, expected, 1e-5f, c.name);
  }
}

TEST(CameraOffsetTriggerTest, EnteringAgainAfterTheTurnDoesNothingAndStrangersNeverFireIt) {
  CameraScene s;
  ASSERT_TRUE(s.loaded);
  CameraTargetOffsetChangerTrigger* trigger = Corner();
  platform::GameObject* crate = platform::GameObject::Create("Crate");
  auto* crateCollider = crate->AddComponent<platform::BoxCollider>();
  trigger->OnTriggerEnter(*crateCollider);
  // 15 steps of 0.02 s are 0.3 s, longer than the 0.2 s turn, so a turn started by mistake would
  // have shown by now.
  s.ctx.Step(15);
  ExpectNear(s.player->forwardMovementDirection, Vector3(0, 0, 1), 0, "a collider without a player");

  trigger->OnTriggerEnter(PlayerCollider(s));
  s.ctx.Step(15);
  ExpectNear(s.player->forwardMovementDirection, Vector3(1, 0, 0), 1e-5f, "turned");
  // The forward is now +x and no longer matches the trigger's +z, so this entry is ignored. Were
  // it accepted, the forward would go on to (0, 0, -1).
  trigger->OnTriggerEnter(PlayerCollider(s));
  s.ctx.Step(15);
  ExpectNear(s.player->forwardMovementDirection, Vector3(1, 0, 0), 1e-5f, "not turned twice");
}

TEST(CameraOffsetTriggerTest, TurnsTheOffsetsOfTheMoversWithItsKeyOnly) {
  CameraScene s;
  ASSERT_TRUE(s.loaded);
  CameraTargetMover& body = s.BodyMover();
  CameraTargetMover& look = s.LookMover();
  // Both movers start from the same offset, so the key is the only thing that can make their
  // results differ.
  body.targetOffset = {0, 1, 2};
  look.targetOffset = {0, 1, 2};
  look.key = 7;
  const Vector3 cameraRotation = s.gameplay->transform().EulerAngles();
  CameraTargetOffsetChangerTrigger* trigger = Corner();
  trigger->key = -1;
  trigger->OnTriggerEnter(PlayerCollider(s));
  s.ctx.Step(15);
  // The offset turns about the up axis: the 2 units along z move to x and the height of 1 stays.
  ExpectNear(body.targetOffset, Vector3(2, 1, 0), 1e-4f, "the body mover's key matches: turned");
  ExpectNear(look.targetOffset, Vector3(0, 1, 2), 0, "key 7 is left alone");
  ExpectNear(s.gameplay->transform().EulerAngles(), cameraRotation, 1e-3f, "the camera is left alone");
}

TEST(CameraOffsetTriggerTest, RotateCameraTurnsTheActiveCameraInsteadOfTheOffsets) {
  CameraScene s;
  ASSERT_TRUE(s.loaded);
  s.BodyMover().targetOffset = {0, 1, 2};
  const platform::Quaternion before = s.gameplay->transform().Rotation();
  CameraTargetOffsetChangerTrigger* trigger = Corner();
  trigger->rotateCamera = true;
  trigger->OnTriggerEnter(PlayerCollider(s));
  s.ctx.Step(15);
  ExpectNear(s.player->forwardMovementDirection, Vector3(1, 0, 0), 1e-5f, "the forward turns as well");
  ExpectNear(s.BodyMover().targetOffset, Vector3(0, 1, 2), 0, "offsets are left alone");
  // Turned about its own up axis, relative to where it was.
  const platform::Quaternion expected = before * platform::Quaternion::AngleAxis(90, Vector3::Up());
  // Comparing the angle between the two rotations avoids Euler angles, where one orientation can
  // be written in several ways.
  EXPECT_LT(platform::Quaternion::Angle(expected, s.gameplay->transform().Rotation()), 0.1f);
}

// The whole corner: the player walks into the trigger zone, the forward turns, and from then on pushing the
// joystick up walks along +x.
TEST(CameraOffsetTriggerTest, WalkingThroughTheZoneTurnsTheLevelAndTheJoystickFollows) {
  // The box is 1 deep and centred on z = 4, so it spans z 3.5 to 4.5, and its width of 6 covers x
  // from -3 to 3. Here physics delivers the trigger call, unlike in the tests above.
  CameraScene s(R"(, {"name": "Corner", "position": [0, 1, 4], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1]},
      {"type": "CameraTargetOffsetChangerTrigger", "targetVector": [0, 0, 1], "angleToRotateOffset": 90,
       "timeChange": 0.2}]})");
  ASSERT_TRUE(s.loaded);
  s.ctx.RunFor(1.2f, [&] { s.player->Move({0, 1, 0}); });  // 6 units up: through the zone
  ExpectNear(s.player->forwardMovementDirection, Vector3(1, 0, 0), 1e-5f, "turned at the corner");
  // Measured only after the turn has finished, so the curved part of the path does not count. The
  // same joystick input at 5 units per second for 0.4 s must then give 2 units along x and none
  // along z.
  const Vector3 before = s.player->transform().Position();
  s.ctx.RunFor(0.4f, [&] { s.player->Move({0, 1, 0}); });
  const Vector3 walked = s.player->transform().Position() - before;
  EXPECT_NEAR(walked.x, 2, 0.05f);
  EXPECT_NEAR(walked.z, 0, 0.05f);
}

}  // namespace
}  // namespace game::camera
