/*
 * Checks two effects in a running engine. A trail records the path of its object while emitting
 * and drops points by age and spacing. Post-process volumes each give a clamped strength, and the
 * strongest enabled one counts.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/post_process_volume.h"
#include "platform/render/trail_renderer.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

class TrailTest : public ::testing::Test, public tether::testing::EngineFixture {
 protected:
  TrailTest() : EngineFixture(0.1f) {}
};

TEST_F(TrailTest, RecordsMovementWhileEmittingAndForgetsOldPoints) {
  auto* trail = GameObject::Create("Ball")->AddComponent<TrailRenderer>();
  // Between two multiples of the 0.1 s tick, so rounding cannot decide whether a point has
  // expired. After five ticks the first point is 0.4 s old and gone.
  trail->time = 0.35f;
  trail->minVertexDistance = 0.5f;
  Transform& t = trail->transform();
  Step(1);
  ASSERT_EQ(trail->Points().size(), 1u);
  t.SetPosition({0.2f, 0, 0});  // too close to the last point
  Step(1);
  EXPECT_EQ(trail->Points().size(), 1u);
  for (int i = 1; i <= 3; ++i) {
    t.SetPosition({static_cast<float>(i), 0, 0});
    Step(1);
  }
  // Four recorded, the oldest aged out after 0.35 s.
  ASSERT_EQ(trail->Points().size(), 3u);
  EXPECT_EQ(trail->Points().back().position, Vector3(3, 0, 0));

  trail->emitting = false;
  t.SetPosition({9, 0, 0});
  Step(1);
  EXPECT_EQ(trail->Points().back().position, Vector3(3, 0, 0));
  // The last point is now 0.5 s old; ageing goes on while emission is off.
  Step(4);
  EXPECT_TRUE(trail->Points().empty());
}

TEST_F(TrailTest, VolumeWeightIsClampedAndTheStrongestWins) {
  EXPECT_EQ(PostProcessVolume::CurrentFringe(), 0.0f);
  auto* a = GameObject::Create("A")->AddComponent<PostProcessVolume>();
  auto* b = GameObject::Create("B")->AddComponent<PostProcessVolume>();
  a->weight = 0.25f;
  b->weight = 0.5f;
  EXPECT_FLOAT_EQ(PostProcessVolume::CurrentFringe(), 0.5f);
  b->weight = 7;
  EXPECT_FLOAT_EQ(b->EffectiveFringe(), 1.0f);
  // NaN counts as 0, so the other volume's 0.25 becomes the strongest.
  b->weight = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FLOAT_EQ(b->EffectiveFringe(), 0.0f);
  EXPECT_FLOAT_EQ(PostProcessVolume::CurrentFringe(), 0.25f);
  a->SetEnabled(false);
  EXPECT_FLOAT_EQ(PostProcessVolume::CurrentFringe(), 0.0f);
}

}  // namespace
}  // namespace platform
