// From finger to movement: the drag offset over the sensitivity, the level's forward direction, the
// animation parameters, the body's turn, the look-ahead and the movement events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/input/joystick_window.h"
#include "game/player/player_controller.h"
#include "platform/core/log.h"
#include "tests/game/player/player_test_scene.h"

namespace game::player {
namespace {

using input::JoystickController;
using platform::Vector2;
using platform::Vector3;
using testing::PlayerScene;
using testing::SceneOptions;

// One ctx.Step() is taken to advance the game by this much, so a walk at full speed covers 5/60,
// about 0.083 units, per frame.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpeed = 5;  // the template's moveSpeed

// Compares each component on its own, so tol is a bound per axis and not on the distance; `what`
// names the table row or the aspect that failed.
void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// One frame of a resting finger, in free space (no floor): the horizontal step is exactly
// direction x moveSpeed x dt, the direction being the finger offset over the sensitivity (at most 1) turned
// into the level's frame.
TEST(PlayerMovementTest, FingerOffsetMapsToAWorldStepInTheLevelsFrame) {
  struct Case {
    const char* name;
    Vector3 forward;
    Vector2 offset;  // finger travel from where the drag began, pixels
    Vector3 world;   // expected direction, length 0..1
    // Stays true unless a row says otherwise. When it is false the body must stay put, while
    // JoystickMovement() must still report `world`.
    bool walks = true;
  };
  // With the sensitivity at 50, an offset of {25, 0} gives 0.5, {0, 80} gives 1.6 and is cut to 1,
  // and {30, 40} has a length of exactly 50, so it becomes {0.6, 0.8} at full speed. The rows with
  // a forward of +x or -z turn that result into the level's frame.
  const Case cases[] = {
      {"half right", {0, 0, 1}, {25, 0}, {0.5f, 0, 0}},
      {"up beyond the sensitivity is full speed", {0, 0, 1}, {0, 80}, {0, 0, 1}},
      {"diagonal keeps its direction", {0, 0, 1}, {30, 40}, {0.6f, 0, 0.8f}},
      {"far right is clamped", {0, 0, 1}, {-100, 0}, {-1, 0, 0}},
      {"level facing +x: up walks along +x", {1, 0, 0}, {0, 80}, {1, 0, 0}},
      {"level facing +x: right walks along -z", {1, 0, 0}, {25, 0}, {0, 0, -0.5f}},
      {"level facing -z: up walks along -z", {0, 0, -1}, {0, 50}, {0, 0, -1}},
      {"a resting finger within the dead zone", {0, 0, 1}, {3, 4}, {0.06f, 0, 0.08f}, false},
  };
  SceneOptions o;
  // Without a floor no contact can shorten the horizontal step; the fall this brings is taken out
  // of the comparison below by zeroing step.y.
  o.floor = false;
  PlayerScene s(o);
  for (const Case& c : cases) {
    s.Player().forwardMovementDirection = c.forward;
    const Vector2 start{500, 500};
    s.Press(start, start + c.offset);
    // Press has already run the frame of the move itself, so the measurement starts here and
    // covers exactly one frame with an unchanged offset.
    const Vector3 before = s.Position();
    s.ctx.Step();  // the finger rests: one more step with the same offset
    Vector3 step = s.Position() - before;
    step.y = 0;
    // For "half right" this expects 0.5 x 5 / 60, about 0.042 units along x.
    ExpectNear(step, c.walks ? c.world * (kSpeed * kDt) : Vector3::Zero(), 1e-4f, c.name);
    ExpectNear(s.Player().JoystickMovement(), c.world, 1e-5f, c.name);
    // The rows share one scene, so the drag must end here; otherwise the next Press would not
    // begin a fresh drag from its own start point.
    s.Lift(start + c.offset);
  }
}

// The dead zone mutes walking, turning and the isMoving parameter, but not the events: a small
// drag is still a drag with a start, steps and an end.
TEST(PlayerMovementTest, DeadZoneRaisesMoveStartButNeitherWalksNorTurns) {
  PlayerScene s;
  testing::TraceRecorder trace;
  int starts = 0, moving = 0, ends = 0;
  s.Player().OnMoveStart.Add([&] { ++starts; });
  s.Player().OnMoving.Add([&] { ++moving; });
  s.Player().OnMoveEnd.Add([&] { ++ends; });
  const Vector3 facing = s.Player().ForwardDirection();
  const Vector3 before = s.Position();
  s.Press({500, 500}, {503, 504});  // 5 px at sensitivity 50: length 0.1
  s.ctx.Step(3);
  EXPECT_EQ(starts, 1);
  // The frame in which the finger goes down raises none; the frame of the move and the three
  // resting frames raise one each, which makes 4.
  EXPECT_EQ(moving, 4);  // every step of the drag
  EXPECT_TRUE(s.Player().isJoystickMovementStarted);
  EXPECT_FALSE(s.Anim().GetBool("isMoving"));
  EXPECT_NEAR(s.Position().x, before.x, 1e-5);
  EXPECT_NEAR(s.Position().z, before.z, 1e-5);
  ExpectNear(s.Player().ForwardDirection(), facing, 1e-6f, "facing");
  s.Lift({503, 504});
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(s.Player().isJoystickMovementStarted);
  // Player() filters the trace down to start, end, death and revival, so the four OnMoving calls
  // would not show up here in any case.
  EXPECT_EQ(trace.Player(), (std::vector<std::string>{"OnMoveStart", "OnMoveEnd"}));
}

TEST(PlayerMovementTest, WalkingSetsTheAnimationParametersAndTurnsTheBody) {
  PlayerScene s;
  s.Press({500, 500}, {560, 500});  // full speed to the right
  // Press has already taken one walking step, so 59 more make 60 frames, or one second, and the
  // expected distance is kSpeed x 1 = 5 units.
  s.ctx.Step(59);
  EXPECT_TRUE(s.Anim().GetBool("isMoving"));
  // On the floor the capsule's speed is the walking speed: player_speed ~ 1, walk_speed = that /
  // walkSpeedMax.
  EXPECT_NEAR(s.Anim().GetFloat("player_speed"), 1.0f, 0.02f);
  // The parameters-only controller sets walkSpeedMax to 2, so a player_speed of 1 gives 1 / 2 =
  // 0.5.
  EXPECT_NEAR(s.Anim().GetFloat("walk_speed"), 0.5f, 0.01f);
  EXPECT_NEAR(s.Position().x, kSpeed, 0.1f);  // about a second of walking
  EXPECT_NEAR(s.Position().y, 0, 0.1f);
  const Vector3 facing = s.Player().ForwardDirection();
  EXPECT_NEAR(facing.x, 1, 1e-3);
  EXPECT_NEAR(facing.y, 0, 1e-3);

  s.Lift({560, 500});
  EXPECT_FALSE(s.Anim().GetBool("isMoving"));
  // Taken after the two frames that Lift runs, so any movement from here on would be sliding after
  // the release.
  const Vector3 stopped = s.Position();
  s.ctx.Step(10);
  EXPECT_NEAR(s.Position().x, stopped.x, 1e-4);
}

// player_speed comes from how fast the capsule really moves, not from the finger. Blocked by a
// wall it would drop to about zero, so it is held at 0.1, and walk_speed follows as 0.1 / 2 =
// 0.05.
TEST(PlayerMovementTest, SlowStepsClampThePlayerSpeedFromBelow) {
  PlayerScene s;
  // Into a wall: the capsule barely moves, the speed parameters keep their floor.
  s.ctx.Spawn(R"({"objects": [{"name": "Wall", "position": [1.0, 1, 0],
    "components": [{"type": "BoxCollider", "size": [0.5, 4, 4]}]}]})");
  s.Press({500, 500}, {560, 500});
  s.ctx.Step(90);
  EXPECT_TRUE(s.Anim().GetBool("isMoving"));
  EXPECT_FLOAT_EQ(s.Anim().GetFloat("player_speed"), 0.1f);
  EXPECT_FLOAT_EQ(s.Anim().GetFloat("walk_speed"), 0.05f);
  // The wall is 0.5 thick and centred on x = 1, so its near face is at 0.75; the capsule's centre
  // has to stop short of that by its own thickness.
  EXPECT_LT(s.Position().x, 0.7f);
}

TEST(PlayerMovementTest, TheShippedAnimatorCarriesEveryParameter) {
  SceneOptions o;
  o.realAnimator = true;
  PlayerScene s(o);
  // Cleared after the scene has loaded, because the loop at the end turns whatever line is logged
  // from here on into a failure.
  platform::Log::Clear();
  s.Press({500, 500}, {500, 560});
  s.ctx.Step(20);
  EXPECT_TRUE(s.Anim().GetBool("isMoving"));
  // Both answers are accepted, since after 20 frames the blend into the walk may still be running.
  EXPECT_TRUE(s.Anim().GetCurrentAnimatorStateInfo(0).IsName("Walk") || s.Anim().IsInTransition(0));
  EXPECT_GT(s.Anim().GetFloat("walkSpeedMax"), 0);
  // These calls, together with the walk, drive the pulling, capturing, breaking and throwing paths
  // against the real asset in a single run.
  s.Player().StartPulling();
  s.Player().StartCapture();
  s.Player().BreakPulledObject();
  s.Player().Throw();
  s.ctx.Step(2);
  s.Lift({500, 560});
  // Gives the animator a second to play out what the calls above set off before it must be back in
  // Idle.
  s.ctx.Step(60);
  EXPECT_TRUE(s.Anim().GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  for (const auto& line : platform::Log::Lines()) ADD_FAILURE() << line.text;
}

TEST(PlayerMovementTest, DisabledJoystickDropsMovementAndItsEvents) {
  PlayerScene s;
  int starts = 0;
  s.Player().OnMoveStart.Add([&] { ++starts; });
  s.Player().DisableJoystickMovement();
  ASSERT_NE(s.Player().GetJoystickWindow(), nullptr);
  EXPECT_TRUE(s.Player().GetJoystickWindow()->IsDisabled);
  const Vector3 before = s.Position();
  s.Press({500, 500}, {560, 500});
  s.ctx.Step(10);
  EXPECT_EQ(starts, 0);
  EXPECT_NEAR(s.Position().x, before.x, 1e-5);
  // Ends the ignored drag, so that the Press after enabling begins a new one and can raise
  // OnMoveStart.
  s.Lift({560, 500});

  s.Player().EnableJoystickMovement();
  EXPECT_FALSE(s.Player().GetJoystickWindow()->IsDisabled);
  s.Press({500, 500}, {560, 500});
  // One and not two: the drag made while the joystick was disabled is not made up for later.
  EXPECT_EQ(starts, 1);
  EXPECT_GT(s.Position().x, before.x);
}

TEST(PlayerMovementTest, ReleaseWithNothingHeldStopsWithoutAThrow) {
  PlayerScene s;
  JoystickWindow* window = s.Player().GetJoystickWindow();
  ASSERT_NE(window, nullptr);
  s.Player().StartCapture();
  s.Player().StartPulling();
  // The parameters-only controller has no transitions that would consume a trigger, so the one
  // left by starting the capture is read and cleared by hand.
  s.TakeTrigger("capture");
  s.Press({300, 300}, {360, 300});
  s.ctx.Step(5);
  s.Lift({360, 300});
  EXPECT_FALSE(s.TakeTrigger("throw"));
  EXPECT_FALSE(s.Anim().GetBool("capturing"));
  EXPECT_FALSE(s.Anim().GetBool("breaking"));
  EXPECT_FALSE(s.Anim().GetBool("isMoving"));
  EXPECT_EQ(s.Player().JoystickMovement(), Vector3::Zero());
  // At least one call is asked for, not exactly one, so the zone may be switched off more than
  // once on the way.
  EXPECT_GE(s.Zone().deactivations, 1);
  // The joystick is back at rest.
  JoystickController* joystick = window->joystickController.Get();
  EXPECT_EQ(joystick->circle->LocalPosition(), joystick->centerJoystickPoint->LocalPosition());
}

TEST(PlayerMovementTest, ReleaseWithObjectsHeldThrows) {
  PlayerScene s;
  s.Manager().held = 2;
  s.Press({300, 300}, {360, 300});
  s.Lift({360, 300});
  EXPECT_TRUE(s.TakeTrigger("throw"));
  EXPECT_FALSE(s.Player().isJoystickMovementStarted);
}

TEST(PlayerMovementTest, LookAheadFollowsTheMovementAndTheOverride) {
  PlayerScene s;
  s.Player().forwardMovementDirection = {1, 0, 0};
  s.ctx.Step();
  // With no finger down the direction is zero, yet the angle for a level facing +x is already
  // passed on.
  EXPECT_EQ(s.BodyCam().dir, Vector3::Zero());
  EXPECT_FLOAT_EQ(s.BodyCam().angle, -90);
  s.Press({500, 500}, {500, 530});  // 0.6 of full speed along the level's forward, +x
  s.ctx.Step();  // the player may run before the joystick in a frame: the look-ahead can lag by one
  // The drag is 30 / 50 = 0.6 of full speed, but the camera gets a vector of length 1: the
  // look-ahead carries direction, not speed.
  ExpectNear(s.BodyCam().dir, {1, 0, 0}, 1e-5f, "movement");
  ExpectNear(s.LookCam().dir, {1, 0, 0}, 1e-5f, "look target too");

  // A throw turns the look-ahead toward its point for a while; a second override replaces the first.
  const Vector3 p = s.Position();
  // The point lies 5 up and 3 back; the height must be dropped, which leaves {0, 0, -1}.
  s.Player().OverrideLookInPoint(p + Vector3(0, 5, -3), 0.5f);
  s.ctx.Step();
  ExpectNear(s.BodyCam().dir, {0, 0, -1}, 1e-3f, "override is horizontal");
  s.ctx.RunFor(0.3f);
  const Vector3 second = s.Position() + Vector3(0, 0, 4);
  s.Player().OverrideLookInPoint(second, 0.5f);
  // About 0.67 s have now passed since the first override, beyond its 0.5 s, but only 0.35 s since
  // the second. The end of the first must therefore not cut the second one short.
  s.ctx.RunFor(0.35f);
  EXPECT_TRUE(s.Player().IsOverridedLookAhead());
  // Worked out from where the player stands now, because it has kept walking along +x while the
  // override ran.
  Vector3 toSecond = second - s.Position();
  toSecond.y = 0;
  ExpectNear(s.BodyCam().dir, toSecond.Normalized(), 2e-2f, "second override");
  // This brings the second override to 0.6 s, past its 0.5 s, so the look-ahead returns to the
  // movement of the finger that is still down.
  s.ctx.RunFor(0.25f);
  EXPECT_FALSE(s.Player().IsOverridedLookAhead());
  ExpectNear(s.BodyCam().dir, {1, 0, 0}, 1e-5f, "back to the movement");
  s.Lift({500, 530});
  EXPECT_EQ(s.BodyCam().dir, Vector3::Zero());
}

TEST(PlayerMovementTest, TeleportMovesTheCharacterAndKeepsItRunning) {
  PlayerScene s;
  s.Player().TeleportPlayerTo({10, 0, -4});
  EXPECT_TRUE(s.Player().Enabled());
  EXPECT_TRUE(s.Cc().Enabled());
  // A frame has to pass before the check, to show that the character controller keeps the new
  // position instead of going back to the old one.
  s.ctx.Step();
  EXPECT_NEAR(s.Position().x, 10, 1e-3);
  EXPECT_NEAR(s.Position().z, -4, 1e-3);
  s.Press({500, 500}, {500, 560});
  EXPECT_GT(s.Position().z, -4);
}

TEST(PlayerMovementTest, FinishingTheLevelSwitchesOffTheZoneAndTheCapsule) {
  PlayerScene s;
  int ends = 0;
  s.Player().OnMoveEnd.Add([&] { ++ends; });
  s.Player().OnPlayerFinishedLevel();
  // The zone sits on the Rig object, and finishing switches off that whole object, not just the
  // component.
  EXPECT_FALSE(s.rig->ActiveSelf());
  EXPECT_FALSE(s.Cc().Enabled());
  // The end of a move is raised here although no drag was under way, so listeners must cope with
  // an end that had no start.
  EXPECT_EQ(ends, 1);
  const Vector3 before = s.Position();
  s.Press({500, 500}, {560, 500});
  s.ctx.Step(5);
  EXPECT_EQ(s.Position(), before);  // neither walking nor falling
}

TEST(PlayerMovementTest, AutoMoveWalksWorldForwardAndEndsWithTheRelease) {
  PlayerScene s;
  // The level faces +x on purpose: the walk below must go along world +z, so following the level's
  // forward direction would fail the test.
  s.Player().forwardMovementDirection = {1, 0, 0};
  s.Player().rotatable->SetLocalEulerAngles({0, 70, 0});
  s.Player().ActivateAutoForwardMove();
  int starts = 0;
  s.Player().OnMoveStart.Add([&] { ++starts; });
  const Vector3 before = s.Position();
  s.ctx.RunFor(1.0f);
  EXPECT_NEAR(s.Position().z - before.z, kSpeed, 0.05f);
  EXPECT_NEAR(s.Position().x, before.x, 1e-4);
  EXPECT_TRUE(s.Anim().GetBool("isMoving"));
  // The body was turned to 70 degrees above; walking on its own brings it round to face world
  // forward again.
  EXPECT_NEAR(s.Player().rotatable->LocalEulerAngles().y, 0, 1e-3);

  // The joystick is ignored while walking on its own; lifting the finger ends the walk.
  s.Press({500, 500}, {560, 500});
  EXPECT_EQ(starts, 0);
  EXPECT_NEAR(s.Position().x, before.x, 1e-4);
  s.Lift({560, 500});
  EXPECT_FALSE(s.Player().IsAutoMoveActivated());
  const Vector3 stopped = s.Position();
  s.ctx.Step(10);
  EXPECT_NEAR(s.Position().z, stopped.z, 1e-4);
}

TEST(PlayerMovementTest, AutoMoveTriggerFiresOnceForThePlayer) {
  SceneOptions o;
  o.extraObjects = R"(, {"name": "AutoMove", "position": [0, 1, 3],
      "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1]},
                     {"type": "PlayerAutoMoveActivatorTrigger"}]},
    {"name": "Crate", "position": [4, 1, 3], "components": [{"type": "Rigidbody", "isKinematic": true},
                                                         {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
  PlayerScene s(o);
  platform::GameObject* trigger = s.ctx.Find("AutoMove");
  ASSERT_NE(trigger, nullptr);
  s.ctx.Step(5);
  EXPECT_TRUE(trigger->ActiveSelf());  // a body that is not the player does not fire it
  s.Press({500, 500}, {500, 560});
  // The trigger's near face is at z = 2.5, which the player reaches after about half a second at 5
  // units a second; 0.8 s leaves some room.
  s.ctx.RunFor(0.8f);
  EXPECT_TRUE(s.Player().IsAutoMoveActivated());
  EXPECT_FALSE(trigger->ActiveSelf());
}

}  // namespace
}  // namespace game::player

namespace game::player {
namespace {

TEST(PlayerMovementTest, BadSensitivityIsReportedAndReplaced) {
  testing::SceneOptions o;
  // The sensitivity divides the finger offset, so zero cannot be used. The error must name both
  // the field and the object, and 50 takes its place, which makes a drag of 25 px come out as 0.5.
  o.controllerFields = R"(, "joyStickSense": 0)";
  testing::PlayerScene s(o);
  EXPECT_TRUE(platform::Log::Contains("joyStickSense", platform::LogLevel::Error));
  EXPECT_TRUE(platform::Log::Contains("'Player'", platform::LogLevel::Error));
  EXPECT_EQ(s.Player().joyStickSense, 50);
  s.Press({500, 500}, {525, 500});
  EXPECT_NEAR(s.Player().JoystickMovement().x, 0.5f, 1e-5);
}

TEST(PlayerMovementTest, AnAssetWithoutAWalkingMaximumGivesFullWalkNotNaN) {
  testing::PlayerScene s;
  // walk_speed is player_speed over this parameter, so zero would give an infinity or a NaN; the
  // expected fallback is exactly 1.
  s.Anim().SetFloat("walkSpeedMax", 0);
  s.Press({500, 500}, {500, 560});
  s.ctx.Step(5);
  EXPECT_EQ(s.Anim().GetFloat("walk_speed"), 1.0f);
}

// The desktop turns the left mouse button into the first finger.
TEST(PlayerMovementTest, DesktopMouseDrivesThePlayer) {
  testing::PlayerScene s;
  auto& input = platform::Input::System();
  input.SetMouseAsTouch(true);
  const platform::Vector3 before = s.Position();
  input.Enqueue(platform::MouseButtonEvent(0, true, {400, 400}));
  // The button needs a frame of its own, so that the drag begins at {400, 400} and the move that
  // follows counts as an offset from there.
  s.ctx.Step();
  input.Enqueue(platform::MouseMoveEvent({400, 480}));
  s.ctx.RunFor(0.5f);
  input.Enqueue(platform::MouseButtonEvent(0, false, {400, 480}));
  s.ctx.Step(2);
  // The mouse travels 80 px, beyond the sensitivity of 50, so the player walks at full speed: 5 x
  // 0.5 s = 2.5 units, with room for an extra frame of 0.083.
  EXPECT_NEAR(s.Position().z - before.z, 2.5f, 0.15f);
  EXPECT_FALSE(s.Player().isJoystickMovementStarted);
}

}  // namespace
}  // namespace game::player
