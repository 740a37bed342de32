#include <gtest/gtest.h>

#include <limits>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

using tether::testing::EngineFixture;

constexpr float kTol = 1e-4f;

void ExpectNear(Vector3 a, Vector3 b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

float AngleBetween(Quaternion a, Quaternion b) {
  return Quaternion::Angle(a, b);
}

class ShortcutTest : public ::testing::Test {
 protected:
  ShortcutTest() : fx(0.1f) {
    Log::SetEcho(false);
    parent = GameObject::Create("Parent");
    parent->transform().SetPosition({10, 0, 0});
    go = GameObject::Create("Child", &parent->transform());
    t = &go->transform();
  }
  void Step(int frames = 1) { fx.Step(frames); }
  EngineFixture fx;
  GameObject* parent = nullptr;
  GameObject* go = nullptr;
  Transform* t = nullptr;
};

TEST_F(ShortcutTest, WorldAndLocalPositions) {
  Tweens::Move(*t, {20, 2, 0}, 1.0f)->SetEase(Ease::Linear);
  Step(5);
  ExpectNear(t->Position(), {15, 1, 0});
  Step(5);
  ExpectNear(t->Position(), {20, 2, 0});
  ExpectNear(t->LocalPosition(), {10, 2, 0});

  Tweens::LocalMove(*t, {0, 0, 4}, 1.0f)->SetEase(Ease::Linear);
  Step(10);
  ExpectNear(t->LocalPosition(), {0, 0, 4});
  ExpectNear(t->Position(), {10, 0, 4});
}

TEST_F(ShortcutTest, AxisTweensOnOneTransformCombine) {
  t->SetLocalPosition({1, 7, 1});
  Tweens::MoveX(*t, 13.0f, 1.0f)->SetEase(Ease::Linear);  // world x: local 1 -> 3
  Tweens::LocalMoveZ(*t, 5.0f, 0.5f)->SetEase(Ease::Linear);
  Tweens::LocalMoveY(*t, 3.0f, 1.0f)->SetEase(Ease::InQuad);
  Step(5);
  ExpectNear(t->LocalPosition(), {2, 7 - 4 * 0.25f, 5});
  Step(5);
  ExpectNear(t->Position(), {13, 3, 5});
}

TEST_F(ShortcutTest, RotateToATargetTakesTheShortestWay) {
  t->SetLocalRotation(Quaternion::Euler(0, 10, 0));
  Tweens::LocalRotate(*t, Quaternion::Euler(0, 300, 0), 1.0f)->SetEase(Ease::Linear);  // -70 degrees
  Step(5);
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), Quaternion::Euler(0, -25, 0)), 0.0f, 0.05f);
  Step(5);
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), Quaternion::Euler(0, 300, 0)), 0.0f, 0.05f);

  parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  Tweens::Rotate(*t, Quaternion::Euler(30, 0, 0), 1.0f);
  Step(10);
  EXPECT_NEAR(AngleBetween(t->Rotation(), Quaternion::Euler(30, 0, 0)), 0.0f, 0.05f);
}

// Each frame of a linear Euler tween must have turned its share of the shortest way and no more: a tween
// that took the long way round or passed through the flipped pose turns further than that on some frame.
TEST_F(ShortcutTest, LocalEulerTweenTakesTheShortestWayAcross180) {
  struct Case {
    const char* name;
    Vector3 from, to;
    float turn;  // degrees on the shortest way
  };
  const Case cases[] = {
      {"yaw across 180", {0, 170, 0}, {0, -170, 0}, 20},
      {"yaw across 0", {0, 350, 0}, {0, 10, 0}, 20},
      {"pitch downward across 0", {10, 0, 0}, {350, 0, 0}, 20},
      {"roll the short side", {0, 0, -90}, {0, 0, 135}, 135},
      {"half a turn", {0, 0, 0}, {0, 180, 0}, 180},
      // Stored as (80, 180, 180): the start angles come back in the other form.
      {"pitch past 90", {100, 0, 0}, {120, 0, 0}, 20},
      {"end given in the other form", {0, 30, 0}, {180, 210, 180}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t->SetLocalEulerAngles(c.from);
    const Quaternion start = t->LocalRotation();
    TweenHandle h = Tweens::LocalRotateEuler(*t, c.to, 1.0f)->SetEase(Ease::Linear);
    for (int frame = 1; frame <= 10; ++frame) {
      Step();
      ASSERT_NEAR(AngleBetween(start, t->LocalRotation()), c.turn * 0.1f * frame, 0.05f) << "frame " << frame;
    }
    EXPECT_FALSE(h.IsActive());
    EXPECT_NEAR(AngleBetween(t->LocalRotation(), Quaternion::Euler(c.to)), 0.0f, 0.05f);
  }
}

TEST_F(ShortcutTest, LocalEulerTweenSpeedRelativeAndBrokenEnds) {
  // Speed-based on the shortest way: 0 to 270 is 90 degrees back, one second at 90 degrees per second.
  TweenHandle h = Tweens::LocalRotateEuler(*t, {0, 270, 0}, 90.0f)->SetSpeedBased()->SetEase(Ease::Linear);
  Step(9);
  EXPECT_TRUE(h.IsActive());
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), Quaternion::Euler(0, -81, 0)), 0.0f, 0.05f);
  Step(1);
  EXPECT_FALSE(h.IsActive());

  // An offset turns as given, the long way too.
  t->SetLocalEulerAngles({0, 0, 0});
  Tweens::LocalRotateEuler(*t, {0, 270, 0}, 1.0f)->SetRelative()->SetEase(Ease::Linear);
  Step(5);
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), Quaternion::Euler(0, 135, 0)), 0.0f, 0.05f);
  Step(5);
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), Quaternion::Euler(0, 270, 0)), 0.0f, 0.05f);

  // A NaN end holds the pose instead of writing NaN into it.
  t->SetLocalEulerAngles({0, 40, 0});
  h = Tweens::LocalRotateEuler(*t, {0, std::numeric_limits<float>::quiet_NaN(), 0}, 0.5f);
  Step(6);
  EXPECT_FALSE(h.IsActive());
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), Quaternion::Euler(0, 40, 0)), 0.0f, 0.05f);
}

TEST_F(ShortcutTest, RotateByTurnsAnyAmount) {
  // Two full turns: a rotation to a target could never do this.
  Tweens::RotateBy(*t, 720.0f, Vector3::Up(), 1.0f)->SetEase(Ease::Linear);
  Step(1);
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), Quaternion::Euler(0, 72, 0)), 0.0f, 0.05f);
  Step(4);
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), Quaternion::Identity()), 0.0f, 0.05f);
  Step(5);
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), Quaternion::Identity()), 0.0f, 0.05f);

  // About the object's own axis versus a world axis, from a tilted start.
  Quaternion tilt = Quaternion::Euler(90, 0, 0);
  t->SetLocalRotation(tilt);
  Tweens::RotateBy(*t, 90.0f, Vector3::Up(), 0.5f, Space::Self);
  Step(5);
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), tilt * Quaternion::Euler(0, 90, 0)), 0.0f, 0.05f);
  t->SetLocalRotation(tilt);
  Tweens::RotateBy(*t, 90.0f, Vector3::Up(), 0.5f, Space::World);
  Step(5);
  EXPECT_NEAR(AngleBetween(t->Rotation(), Quaternion::Euler(0, 90, 0) * tilt), 0.0f, 0.05f);

  // Speed-based: degrees per second.
  t->SetLocalRotation(Quaternion::Identity());
  TweenHandle h = Tweens::RotateBy(*t, -90.0f, Vector3::Up(), 45.0f)->SetSpeedBased();
  Step(19);
  EXPECT_TRUE(h.IsActive());
  Step(1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), Quaternion::Euler(0, -90, 0)), 0.0f, 0.05f);
}

TEST_F(ShortcutTest, LookAtFacesThePointAndCanBeSpeedBased) {
  // World position (10, 0, 0); the point straight to the right (+x) is a quarter turn.
  float fraction = -1;
  Tween* tw = Tweens::LookAt(*t, {20, 0, 0}, 30.0f)->SetSpeedBased()->SetEase(Ease::Linear);
  tw->OnUpdate([&fraction, h = TweenHandle(tw)] { fraction = h.Get()->ElapsedPercentage(); });
  Step(15);
  EXPECT_NEAR(fraction, 0.5f, kTol);
  ExpectNear(t->Forward(), Vector3{1, 0, 1}.Normalized(), 1e-3f);
  Step(15);
  ExpectNear(t->Forward(), {1, 0, 0}, 1e-4f);
  ExpectNear(t->Up(), {0, 1, 0}, 1e-4f);

  // Looking at its own position keeps the rotation.
  Tweens::LookAt(*t, t->Position(), 0.5f);
  Step(5);
  ExpectNear(t->Forward(), {1, 0, 0}, 1e-4f);
}

TEST_F(ShortcutTest, Scale) {
  Tweens::Scale(*t, 3.0f, 1.0f)->SetEase(Ease::Linear);
  Step(5);
  ExpectNear(t->LocalScale(), {2, 2, 2});
  Tweens::Scale(*t, Vector3{1, 0, 2}, 0.5f);
  Step(10);
  ExpectNear(t->LocalScale(), {1, 0, 2});
}

TEST_F(ShortcutTest, JumpArcsAboveTheStraightPath) {
  // One jump of height 2 from (10,0,0) to (14,1,0), on linear time unless an easing is set.
  Tweens::Jump(*t, {14, 1, 0}, 2.0f, 1, 1.0f);
  Step(5);
  ExpectNear(t->Position(), {12, 0.5f + 2.0f, 0});
  Step(5);
  ExpectNear(t->Position(), {14, 1, 0});

  // Two jumps: peaks at a quarter and three quarters, touching the path halfway.
  t->SetPosition({0, 0, 0});
  Tweens::Jump(*t, {8, 0, 0}, 1.0f, 2, 2.0f);
  Step(5);
  ExpectNear(t->Position(), {2, 1, 0});
  Step(5);
  ExpectNear(t->Position(), {4, 0, 0});
  Step(5);
  ExpectNear(t->Position(), {6, 1, 0});
  Step(5);
  ExpectNear(t->Position(), {8, 0, 0});

  // Local jump with an easing: the easing drives both the path and the arcs.
  t->SetLocalPosition({0, 0, 0});
  Tweens::LocalJump(*t, {0, 0, 3}, 1.0f, 1, 1.0f)->SetEase(Ease::InOutQuad);
  Step(5);
  ExpectNear(t->LocalPosition(), {0, 1, 1.5f});
  Step(5);
  ExpectNear(t->LocalPosition(), {0, 0, 3});
}

TEST(PunchShapeTest, SwingsOutAndBackAndEndsAtTheStart) {
  struct Case {
    float t;
    int vibrato;
    float elasticity;
    float expected;
  };
  const Case cases[] = {
      {0.0f, 1, 0.0f, 0.0f},
      {0.25f, 1, 0.0f, 0.5f},
      {0.5f, 1, 0.0f, 1.0f},
      {0.75f, 1, 0.0f, 0.5f},
      {1.0f, 1, 0.0f, 0.0f},
      {0.25f, 2, 1.0f, 1.0f},
      {0.5f, 2, 1.0f, -2.0f / 3},
      {0.75f, 2, 1.0f, 1.0f / 3},
      {0.5f, 2, 0.5f, -1.0f / 3},
      {0.5f, 2, 0.0f, 0.0f},
      {0.5f, 0, 1.0f, 1.0f} /* vibrato below 1 reads as 1 */,
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PunchShape(c.t, c.vibrato, c.elasticity), c.expected, 1e-5f)
        << "t " << c.t << " vibrato " << c.vibrato << " elasticity " << c.elasticity;
  // Without elasticity it never swings past the start.
  for (float x = 0; x <= 1.0f; x += 0.01f) EXPECT_GE(PunchShape(x, 5, 0.0f), 0.0f);
}

TEST_F(ShortcutTest, PunchesReturnToWhereTheyStarted) {
  t->SetLocalScale({2, 2, 2});
  t->SetLocalPosition({1, 1, 1});
  Quaternion start = Quaternion::Euler(0, 30, 0);
  t->SetLocalRotation(start);
  Tweens::PunchScale(*t, {4, 4, 4}, 0.6f, 1, 0.0f);
  Tweens::PunchPosition(*t, {0, 3, 0}, 1.0f, 4, 1.0f);
  Tweens::PunchRotation(*t, {0, 40, 0}, 1.0f, 1, 0.0f);
  Step(3);
  ExpectNear(t->LocalScale(), {6, 6, 6});  // the full punch at the middle of a single swing
  Step(2);
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), start * Quaternion::Euler(0, 40, 0)), 0.0f, 0.05f);
  Step(5);
  ExpectNear(t->LocalScale(), {2, 2, 2});
  ExpectNear(t->LocalPosition(), {1, 1, 1});
  EXPECT_NEAR(AngleBetween(t->LocalRotation(), start), 0.0f, 0.05f);
}

TEST_F(ShortcutTest, ShortcutsAreTargetedAtTheirTransform) {
  Tweens::Move(*t, {0, 5, 0}, 1.0f);
  Tweens::Scale(*t, 2.0f, 1.0f);
  TweenHandle other = Tweens::Move(parent->transform(), {0, 0, 0}, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(t));
  Step(2);
  Vector3 pos = t->LocalPosition();
  Vector3 scale = t->LocalScale();
  EXPECT_EQ(Tweens::Kill(t), 2);
  Step(3);
  // Untouched by the killed tweens, while the parent keeps moving.
  ExpectNear(t->LocalPosition(), pos);
  ExpectNear(t->LocalScale(), scale);
  EXPECT_TRUE(other.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(t));
}

}  // namespace
}  // namespace platform
