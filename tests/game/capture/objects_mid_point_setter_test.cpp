/*
 * Drives the midpoint component through one engine frame and compares where it lands. Each case
 * moves the setter by a weight from the first target towards the second, optionally pinning its
 * height, while a separate test leaves one target unset. The position is read after Step, since
 * the setter moves itself during the frame.
 */
#include "game/capture/objects_mid_point_setter.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace game::capture {
namespace {

using platform::GameObject;
using platform::Vector3;

struct MidPointCase {
  float weight;
  bool lockY;
  Vector3 expected;
};

class MidPointTest : public ::testing::TestWithParam<MidPointCase> {};

TEST_P(MidPointTest, PlacesItselfBetweenTheTargetsEveryFrame) {
  const MidPointCase c = GetParam();
  tether::testing::EngineFixture fx;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->transform().SetPosition(Vector3(0, 2, 0));
  // The targets differ on each axis, so a weight of 0.25 gives x = 0 + 0.25 * 4 = 1, y = 2 + 0.25
  // * 4 = 3 and z = -2.
  b->transform().SetPosition(Vector3(4, 6, -8));
  auto* setter = GameObject::Create("Mid")->AddComponent<ObjectsMidPointSetter>();
  setter->target1.Reset(&a->transform());
  setter->target2.Reset(&b->transform());
  setter->weight = c.weight;
  setter->lockYPosition = c.lockY;
  // Takes effect just in the cases with lockY; the others expect the interpolated height instead.
  setter->yPositon = 0.5f;
  fx.Step();
  EXPECT_EQ(setter->transform().Position(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Weights, MidPointTest,
                         ::testing::Values(MidPointCase{0.5f, true, Vector3(2, 0.5f, -4)},
                                           MidPointCase{0.25f, false, Vector3(1, 3, -2)},
                                           MidPointCase{-1, false, Vector3(0, 2, 0)},      // clamped to 0
                                           MidPointCase{3, true, Vector3(4, 0.5f, -8)}));  // clamped to 1

TEST(ObjectsMidPointSetter, StaysPutWithoutBothTargets) {
  tether::testing::EngineFixture fx;
  auto* setter = GameObject::Create("Mid")->AddComponent<ObjectsMidPointSetter>();
  setter->transform().SetPosition(Vector3(7, 7, 7));
  setter->target1.Reset(&GameObject::Create("A")->transform());
  fx.Step();
  EXPECT_EQ(setter->transform().Position(), Vector3(7, 7, 7));
}

}  // namespace
}  // namespace game::capture
