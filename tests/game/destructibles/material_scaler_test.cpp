/*
 * Follows the shrinking of debris frame by frame: a delay, a fall of the "_Scale" material value
 * from 1 to 0, then one end event and the removal of the object. Renderers must be listed before
 * ActivateScaling, since without them scaling doesn't start at all.
 */
#include "game/destructibles/material_scaler.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"

namespace game::destructibles {
namespace {

using platform::GameObject;

// 1/64 s frames: one second is 64 frames and every step is exact.
constexpr float kFrame = 1.0f / 64.0f;

TEST(MaterialScaler, WaitsThenShrinksAndEndsOneFrameAfterReachingZero) {
  tether::testing::EngineFixture fx(kFrame);
  GameObject* debris = GameObject::Create("Debris");
  auto* renderer = GameObject::Create("Piece", &debris->transform())->AddComponent<platform::MeshRenderer>();
  auto* scaler = debris->AddComponent<MaterialScaler>();
  scaler->rendererToScale.emplace_back(renderer);
  int ends = 0;
  scaler->OnScaleEnd.Add([&] { ++ends; });

  scaler->ActivateScaling();
  scaler->ActivateScaling();  // already running: changes nothing
  // One frame short of the one-second delay.
  fx.Step(63);
  EXPECT_EQ(renderer->Material().GetFloat("_Scale"), 0.0f) << "nothing written during the delay";
  EXPECT_EQ(scaler->scaleProgress, 1.0f);
  // Shrinking starts with frame 64, so frame 95 is the 32nd shrinking frame and the value is 1 -
  // 32/64 = 0.5. Frame 127 brings it to 0, and frame 128 raises the event.
  fx.Step(32);
  EXPECT_FLOAT_EQ(renderer->Material().GetFloat("_Scale"), 0.5f);
  fx.Step(32);
  EXPECT_EQ(scaler->scaleProgress, 0.0f);
  EXPECT_EQ(ends, 0);
  fx.Step();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(scaler->IsScalingActivated());
  EXPECT_EQ(fx.engine().Find("Debris/Piece"), nullptr) << "the debris is removed at the end of that frame";
  fx.Step(10);
  EXPECT_EQ(ends, 1);
}

TEST(MaterialScaler, WithoutRenderersItNeverStarts) {
  tether::testing::EngineFixture fx(kFrame);
  auto* scaler = GameObject::Create("Debris")->AddComponent<MaterialScaler>();
  int ends = 0;
  scaler->OnScaleEnd.Add([&] { ++ends; });
  scaler->ActivateScaling();
  fx.Step(200);
  EXPECT_FALSE(scaler->IsScalingActivated());
  EXPECT_EQ(ends, 0);
  // 200 frames are over three seconds, yet the delay is still at 1: no time was counted.
  EXPECT_EQ(scaler->scaleDelay, 1.0f);
}

TEST(MaterialScaler, ANonPositiveSpeedIsReportedAndTheDebrisStillGoes) {
  tether::testing::EngineFixture fx(kFrame);
  GameObject* debris = GameObject::Create("Debris");
  auto* renderer = GameObject::Create("Piece", &debris->transform())->AddComponent<platform::MeshRenderer>();
  auto* scaler = debris->AddComponent<MaterialScaler>();
  scaler->rendererToScale.emplace_back(renderer);
  scaler->scaleSpeed = -2;
  scaler->ActivateScaling();
  // Expected right after the call, before any frame has run.
  EXPECT_TRUE(platform::Log::Contains("field 'scaleSpeed'"));
  fx.Step(64 * 3);
  EXPECT_EQ(fx.engine().Find("Debris/Piece"), nullptr);
}

}  // namespace
}  // namespace game::destructibles
