/*
 * Steps an engine in ticks of 0.1 s and checks that tweens move a material's colour and named
 * values to their targets. The first test samples one material midway and at the end. The second
 * destroys the renderer that owns a tweened instance and runs on, so the tween has to end with its
 * target.
 */
#include "platform/render/material_tweens.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

class MaterialTweensTest : public ::testing::Test, public tether::testing::EngineFixture {
 protected:
  MaterialTweensTest() : EngineFixture(0.1f) {}
};

TEST_F(MaterialTweensTest, ColourAlphaAndFloatReachTheirEnds) {
  Material m;
  m.SetColor(Color::Black());
  DoColor(m, Color::White(), 1.0f)->SetEase(Ease::Linear);
  DoFloat(m, 2.0f, "_Dissolve", 1.0f)->SetEase(Ease::Linear);
  DoColor(m, Color::Red(), "_EmissionColor", 0.5f);
  Step(5);  // half way: a tween joins the first update after it was made
  // Five ticks are 0.5 s of a linear 1 s tween, so black to white stands at 0.5 and the float,
  // from 0 to 2, at 1.
  EXPECT_NEAR(m.color().r, 0.5f, 1e-3f);
  EXPECT_NEAR(m.GetFloat("_Dissolve"), 1.0f, 1e-3f);
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Red());
  Step(5);
  EXPECT_EQ(m.color(), Color::White());
  EXPECT_FLOAT_EQ(m.GetFloat("_Dissolve"), 2.0f);
  DoFade(m, 0.0f, 0.5f);
  Step(7);
  // Seven ticks outlast the 0.5 s fade. Only alpha has moved; the white stays.
  EXPECT_EQ(m.color(), Color::White().WithAlpha(0));
}

TEST_F(MaterialTweensTest, AnInstanceTweenStopsWithItsRenderer) {
  auto* r = GameObject::Create("Ghost")->AddComponent<MeshRenderer>();
  DoFade(r->Material(), 0.0f, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(&r->Material()));
  Step(3);
  DestroyImmediate(&r->gameObject());  // frees the instance
  // Two seconds, twice the length of the fade.
  Step(20);                            // ASan would catch a write into it
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace platform
