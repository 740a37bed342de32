// The capture glow: "_CapTime" while capturing, its fade back to 1 with the particles stopping later, which
// capture events end it, and the copy of the material it works on.
#include "game/capture/capture_vfx.h"

#include <gtest/gtest.h>

#include "game/capture/capture_effect_controller.h"
#include "game/capture/capture_object_base.h"
#include "game/capture/capture_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/shader.h"
#include "tests/support/scene_test_context.h"

namespace game::capture {
namespace {

// A power of two, so frame times add up without rounding: 0.5 s is exactly 32 frames.
constexpr float kFrame = 1.0f / 64.0f;

struct CaptureVfxTest : ::testing::Test {
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, kFrame};
  platform::GameObject* crate = nullptr;
  platform::GameObject* plainCrate = nullptr;

  void SetUp() override {
    crate = ctx.Spawn(R"({"objects": [{"template": "Capture/GlowCrate", "name": "Glow"}]})");
    // A bystander without any glow, used to show that the effect does not spread through
    // materials.
    plainCrate = ctx.Spawn(R"({"objects": [{"name": "Plain", "position": [3, 0, 0], "children": [
        {"name": "Model", "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                         {"type": "MeshRenderer", "material": "Capture/Materials/Wood"}]}]}]})");
    ASSERT_NE(crate, nullptr);
    ctx.Step();
    // The effect removes its own object when it finds no capturable among its parents, so its
    // survival after a step shows that the template is wired up.
    ASSERT_NE(Vfx(), nullptr);
  }
  CaptureObjectBase* Object() const { return crate->GetComponent<CaptureObjectBase>(); }
  CaptureVfx* Vfx() const { return crate->GetComponentInChildren<CaptureVfx>(true); }
  platform::MeshRenderer* Glow() {
    return crate->transform().Find("Model")->gameObject().GetComponent<platform::MeshRenderer>();
  }
  platform::ParticleSystem* Sparks() {
    return crate->transform().Find("Sparks")->gameObject().GetComponent<platform::ParticleSystem>();
  }
  // Reads the material the renderer really draws with, which is its own copy once it has one.
  float CapTime() { return Glow()->DrawnMaterial().GetFloat(CaptureVfx::kCapTime); }
};

TEST_F(CaptureVfxTest, AnInterruptedCaptureFadesTheGlowOverTwoSecondsAndStopsTheSparksAtTwo) {
  EXPECT_FALSE(Sparks()->gameObject().ActiveSelf());
  Object()->TryCapture(1);  // starts the attempt
  // No step has run since the attempt began, so the glow and the sparks are switched on within the
  // call.
  EXPECT_FLOAT_EQ(CapTime(), 0.84f);
  EXPECT_TRUE(Sparks()->gameObject().ActiveSelf());
  EXPECT_TRUE(Sparks()->IsEmitting());

  Object()->ResetCaptureProgress();  // the object left the zone
  // Out-cubic from 0.84 to 1 over 2 s: 0.84 + 0.16 * (1 - (1 - t / 2)^3). The fade starts at the next
  // tween update, one frame late.
  struct Point {
    float at;
    float capTime;
    bool emitting;
  };
  // At 0.5 s the formula gives 0.84 + 0.16 * (1 - 0.75^3) = 0.9325, and at 1 s 0.84 + 0.16 * 0.875
  // = 0.98. The last two points lie on either side of the 2 s mark, so the particle stop is pinned
  // down without depending on the exact frame.
  const Point timeline[] = {
      {0.5f, 0.9325f, true}, {1.0f, 0.98f, true}, {1.9f, 1.0f, true}, {2.1f, 1.0f, false}};
  float elapsed = 0;
  for (const Point& p : timeline) {
    // The table holds times since the interruption, so only the difference is run: 0.5, 0.5, 0.9
    // and 0.2 s.
    ctx.RunFor(p.at - elapsed);
    elapsed = p.at;
    // The margin covers the late frame: at 0.5 s the curve climbs by about 0.002 per frame.
    EXPECT_NEAR(CapTime(), p.capTime, 0.006f) << "at " << p.at << " s";
    EXPECT_EQ(Sparks()->IsEmitting(), p.emitting) << "at " << p.at << " s";
  }
  EXPECT_FALSE(Sparks()->emission.enabled);
  EXPECT_FLOAT_EQ(CapTime(), 1.0f);
}

TEST_F(CaptureVfxTest, ANewCaptureDuringTheFadeTurnsItStraightBackOn) {
  Object()->TryCapture(1);
  Object()->ResetCaptureProgress();
  ctx.RunFor(1.0f);
  // Makes sure the fade is well under way, at about 0.98, or the restart below would prove
  // nothing.
  ASSERT_GT(CapTime(), 0.9f);
  Object()->TryCapture(1);
  EXPECT_FLOAT_EQ(CapTime(), 0.84f);
  // The first fade and its particle stop were due one second from here. Waiting 2.5 s goes well
  // past both, so either would show if it were still running.
  ctx.RunFor(2.5f);
  EXPECT_FLOAT_EQ(CapTime(), 0.84f) << "the old fade was stopped";
  EXPECT_TRUE(Sparks()->IsEmitting()) << "and so was its particle stop";
}

TEST_F(CaptureVfxTest, AHeldObjectGlowsUntilItIsThrownAndOthersUntilTheCaptureCompletes) {
  // The two cases differ in isPushable alone. A pushable object stays lit through Capture() and
  // goes dark on Push(); the other goes dark as soon as Capture() completes.
  for (bool pushable : {true, false}) {
    SCOPED_TRACE(pushable ? "held" : "not held");
    platform::GameObject* go = ctx.Spawn(std::string(R"({"objects": [{"template": "Capture/GlowCrate",
        "name": "Case", "overrides": [{"type": "CaptureObjectBase", "isPushable": )") +
                                         (pushable ? "true" : "false") + "}]}]}");
    // Lets the new crate's components run a frame before the capture begins.
    ctx.Step();
    auto* object = go->GetComponent<CaptureObjectBase>();
    auto* vfx = go->GetComponentInChildren<CaptureVfx>(true);
    object->TryCapture(1);
    object->Capture();
    EXPECT_EQ(vfx->IsOn(), pushable);
    if (pushable) {
      object->Push();
      EXPECT_FALSE(vfx->IsOn());
    }
  }
}

TEST_F(CaptureVfxTest, TheGlowIsOnAnInstanceSoOtherObjectsWithTheMaterialStayDark) {
  Object()->TryCapture(1);
  auto* other = ctx.Find("Plain/Model")->GetComponent<platform::MeshRenderer>();
  // The property is absent here and not merely at some default, so the glow never wrote to a
  // material this object draws with.
  EXPECT_FALSE(other->DrawnMaterial().HasProperty(CaptureVfx::kCapTime));
  EXPECT_TRUE(Glow()->HasOwnMaterial());
}

TEST(CaptureVfx, WithoutACapturableAmongItsParentsItRemovesItsObject) {
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, kFrame};
  platform::GameObject* go = ctx.Spawn(R"({"objects": [{"name": "Loose", "components": [
      {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer"},
      {"type": "CaptureVfx", "renderer": "Loose", "meshFilter": "Loose"}]}]})");
  // The reference turns false once its object is destroyed, which a raw pointer could not show.
  platform::Ref<platform::GameObject> ref(go);
  ctx.Step(2);
  EXPECT_FALSE(ref);
}

TEST(CaptureEffectController, FeedsTheGlobalTimeWrappedAt256Seconds) {
  tether::testing::SceneTestContext ctx{{&RegisterTypes}, 0.25f};
  ctx.Spawn(R"({"objects": [{"template": "Capture/CaptureEffects"}]})");
  ctx.RunFor(2.0f);
  const float early = platform::Shader::GetGlobalFloat(CaptureEffectController::kGlobalTime);
  // The margin is slightly more than one frame of 0.25 s, so it does not matter whether the last
  // frame has been counted yet.
  EXPECT_NEAR(early, 2.0f, 0.3f);
  // A full period later an unwrapped clock would read about 258. Wrapped, it is 258 - 256 = 2, the
  // same as the early reading.
  ctx.RunFor(256.0f);
  EXPECT_NEAR(platform::Shader::GetGlobalFloat(CaptureEffectController::kGlobalTime), early + 0.0f, 0.3f);
}

}  // namespace
}  // namespace game::capture
