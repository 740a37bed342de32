/*
 * Checks how materials are shared between renderers, copied into private instances, blended, and
 * turned into the values a shader reads, without drawing a frame. The renderer tests start from
 * one red asset held by the fixture: renderers draw it directly until a call to Material() gives
 * one of them its own copy, so their expectations follow which object an edit lands on. The
 * remaining tests use free-standing materials and ask Shader::Value what a property resolves to.
 * Global floats live with the engine rather than with a material.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_state.h"
#include "platform/render/render_types.h"
#include "platform/render/shader.h"
#include "platform/scene/resources.h"
#include "tests/support/scene_test_context.h"

namespace platform {
namespace {

class MaterialTest : public ::testing::Test {
 protected:
  // The context is built in the initialiser list because the body already registers and loads an
  // asset through it. GoogleTest makes a new fixture for each test, so a colour changed on the
  // shared asset in one test does not carry over to the next.
  MaterialTest() : ctx({RegisterRenderTypes}) {
    auto red = std::make_unique<Material>();
    red->SetColor(Color::Red());
    Resources::AddAsset("Materials/Red", std::move(red));
    shared = Resources::LoadAsset<Material>("Materials/Red");
  }
  MeshRenderer* MakeRenderer(const char* name) {
    auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(shared);
    return r;
  }
  tether::testing::SceneTestContext ctx;
  // Not owned here: the unique_ptr was moved into Resources, and this only points at the loaded
  // asset.
  Material* shared = nullptr;
};

TEST_F(MaterialTest, SharedChangesReachEveryUserButInstancesStayPrivate) {
  MeshRenderer* a = MakeRenderer("A");
  MeshRenderer* b = MakeRenderer("B");
  MeshRenderer* c = MakeRenderer("C");

  // With no instance made yet, SharedMaterial() is the asset itself, so this edit changes what B
  // and C draw as well.
  a->SharedMaterial()->SetColor(Color::Blue());
  EXPECT_EQ(b->DrawnMaterial().color(), Color::Blue());

  // First access makes a copy of what was drawn; later accesses return the same copy.
  Material& own = a->Material();
  EXPECT_EQ(own.color(), Color::Blue());
  EXPECT_NE(&own, shared);
  EXPECT_EQ(&a->Material(), &own);
  // Once A has an instance, SharedMaterial() returns that instance, so writing through it no
  // longer reaches the other renderers.
  EXPECT_EQ(a->SharedMaterial(), &own);
  own.SetColor(Color::Green());
  EXPECT_EQ(b->DrawnMaterial().color(), Color::Blue());
  EXPECT_EQ(c->DrawnMaterial().color(), Color::Blue());
  EXPECT_EQ(shared->color(), Color::Blue());

  // Assigning a shared material again drops the instance.
  a->SetSharedMaterial(shared);
  EXPECT_FALSE(a->HasOwnMaterial());
  // Blue is the asset's colour since the first edit; the green went to the dropped instance.
  EXPECT_EQ(a->DrawnMaterial().color(), Color::Blue());
}

TEST_F(MaterialTest, CopiesOfARendererGetTheirOwnInstanceOnlyWhenAsked) {
  MeshRenderer* a = MakeRenderer("A");
  a->Material().SetColor(Color::Green());
  GameObject* copy = Instantiate(a->gameObject());
  auto* b = copy->GetComponent<MeshRenderer>();
  // The copy draws what the original drew, but the original's instance is not the copy's to edit.
  EXPECT_EQ(b->DrawnMaterial().color(), Color::Green());
  // Drawing A's instance does not count as owning it, so the Material() call below must copy
  // first; otherwise the yellow would show up on A.
  EXPECT_FALSE(b->HasOwnMaterial());
  b->Material().SetColor(Color::Yellow());
  EXPECT_EQ(a->DrawnMaterial().color(), Color::Green());

  // The instance outlives the original through the copy that draws it.
  GameObject* other = Instantiate(a->gameObject());
  DestroyImmediate(&a->gameObject());
  EXPECT_EQ(other->GetComponent<MeshRenderer>()->DrawnMaterial().color(), Color::Green());
}

TEST_F(MaterialTest, NoMaterialDrawsTheDefaultAndItsInstanceIsACopy) {
  auto* r = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
  Material& def = RenderState::Current()->DefaultMaterial();
  EXPECT_EQ(r->SharedMaterial(), nullptr);
  EXPECT_EQ(&r->DrawnMaterial(), &def);
  r->Material().SetColor(Color::Red());
  EXPECT_EQ(def.color(), Color::White());
}

TEST_F(MaterialTest, PropertiesAndKeywords) {
  Material m;
  EXPECT_EQ(m.GetColor("_BaseColor"), Color::White());
  // An absent float reads as 0, so only HasProperty can tell it from a stored 0.
  EXPECT_EQ(m.GetFloat("_Missing"), 0.0f);
  EXPECT_FALSE(m.HasProperty("_Smoothness"));
  uint32_t v = m.Version();
  m.SetFloat("_Smoothness", 0.3f);
  EXPECT_TRUE(m.HasProperty("_Smoothness"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.3f);
  // Only a difference is required, not a particular step, since a change of version is what marks
  // the material as edited.
  EXPECT_NE(m.Version(), v);
  EXPECT_EQ(m.GetVector("_ClawAxis"), Vector4());
  m.SetVector("_ClawAxis", Vector4(0, 1, 0, 0.5f));
  EXPECT_EQ(m.GetVector("_ClawAxis"), Vector4(0, 1, 0, 0.5f));
  EXPECT_TRUE(m.HasProperty("_ClawAxis"));
  // Instances copy every kind of property.
  EXPECT_EQ(Material::CopyOf(m)->GetVector("_ClawAxis"), Vector4(0, 1, 0, 0.5f));

  m.EnableKeyword("_EMISSION");
  m.EnableKeyword("_EMISSION");
  // Keywords behave as a set, not a counter: enabling twice leaves one entry, a single disable
  // removes it, and a further disable does nothing.
  EXPECT_EQ(m.Keywords().size(), 1u);
  EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
  m.DisableKeyword("_EMISSION");
  m.DisableKeyword("_EMISSION");
  EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
}

TEST_F(MaterialTest, GlobalFloatsArePerEngine) {
  EXPECT_EQ(Shader::GetGlobalFloat("_GlobalTime"), 0.0f);
  Shader::SetGlobalFloat("_GlobalTime", 2.5f);
  EXPECT_EQ(Shader::GetGlobalFloat("_GlobalTime"), 2.5f);
  {
    // The inner engine is current only within this block. Its globals start at 0, and when it is
    // destroyed the outer engine's 2.5 must be readable again.
    Engine inner;
    EXPECT_EQ(Shader::GetGlobalFloat("_GlobalTime"), 0.0f);
  }
  EXPECT_EQ(Shader::GetGlobalFloat("_GlobalTime"), 2.5f);
  platform::render::Shader::SetGlobalFloat("_ClawBend", -0.35f);
  EXPECT_EQ(platform::render::Shader::GetGlobalFloat("_ClawBend"), -0.35f);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(MaterialTest, TranslucencyIsTheModeNotTheAlpha) {
  // A translucent fan recoloured with an opaque colour stays translucent, and the reverse.
  Material fan;
  fan.SetRenderMode(RenderMode::Transparent);
  fan.SetColor(Color(1, 0, 0, 1));
  EXPECT_TRUE(fan.IsTransparent());
  Material wall;
  wall.SetColor(Color(1, 1, 1, 0.2f));
  EXPECT_FALSE(wall.IsTransparent());
  // Instances keep the mode and the sides.
  fan.SetDoubleSided(true);
  auto copy = Material::CopyOf(fan);
  EXPECT_TRUE(copy->IsTransparent());
  EXPECT_TRUE(copy->DoubleSided());
}

TEST_F(MaterialTest, LerpBlendsEveryPropertyOfEitherMaterial) {
  Material a, b, out;
  a.SetColor(Color(0, 0, 0, 1));
  b.SetColor(Color(1, 0.5f, 0, 1));
  a.SetFloat("_Progress", 0);
  b.SetFloat("_Progress", 1);
  a.SetVector("_MainTex_ST", Vector4(1, 1, 0, 0));
  b.SetVector("_MainTex_ST", Vector4(3, 1, 0, 2));
  a.SetFloat("_OnlyA", 7);
  b.SetColor("_OnlyB", Color::Green());
  out.SetShader("Unlit");
  out.Lerp(a, b, 0.5f);
  EXPECT_EQ(out.color(), Color(0.5f, 0.25f, 0, 1));
  EXPECT_FLOAT_EQ(out.GetFloat("_Progress"), 0.5f);
  // Blended per component at one half: x is (1 + 3) / 2 = 2 and w is (0 + 2) / 2 = 1.
  EXPECT_EQ(out.GetVector("_MainTex_ST"), Vector4(2, 1, 0, 1));
  // A property that only one side has is taken whole: 7, not the 3.5 that blending towards 0 would
  // give.
  EXPECT_FLOAT_EQ(out.GetFloat("_OnlyA"), 7);
  EXPECT_EQ(out.GetColor("_OnlyB"), Color::Green());
  EXPECT_EQ(out.Shader(), "Unlit");
  // t is clamped, and a material may blend into itself.
  out.Lerp(out, b, 4.0f);
  // The 4 is clamped to 1, which lands on b's value; unclamped, going from 0.5 towards 1 would
  // give 2.5.
  EXPECT_FLOAT_EQ(out.GetFloat("_Progress"), 1.0f);
  out.Lerp(a, b, std::nanf(""));
  // A NaN factor counts as 0 and yields a's value. The previous result was 1, so this also shows
  // that the call did write.
  EXPECT_FLOAT_EQ(out.GetFloat("_Progress"), 0.0f);
}

TEST_F(MaterialTest, ShadersReadMaterialValuesGlobalsAndDefaults) {
  // ADD_FAILURE records the failure without leaving the lambda, so a reference must still be
  // returned; the fallback is static to outlive the call.
  auto find = [](const char* name) -> const ShaderProperty& {
    for (const ShaderProperty& p : Shader::Properties())
      if (std::string_view(p.name) == name) return p;
    static const ShaderProperty none{"", ShaderPropertyType::Float, {}};
    ADD_FAILURE() << name;
    return none;
  };
  Material m;
  EXPECT_EQ(Shader::Value(m, find("_CapTime")).x, 1.0f);  // default: no glow
  EXPECT_EQ(Shader::Value(m, find("_Scale")).x, 1.0f);
  EXPECT_EQ(Shader::Value(m, find("_Opacity")).x, 1.0f);
  EXPECT_EQ(Shader::Value(m, find("_MainTex_ST")), Vector4(1, 1, 0, 0));
  m.SetFloat("_CapTime", 0.84f);
  m.SetVector("_MainTex_ST", Vector4(2, 2, 0, 0));
  EXPECT_FLOAT_EQ(Shader::Value(m, find("_CapTime")).x, 0.84f);
  EXPECT_EQ(Shader::Value(m, find("_MainTex_ST")), Vector4(2, 2, 0, 0));
  // Emission counts only with its keyword.
  m.SetColor("_EmissionColor", Color::Red());
  // The red is stored, but without the keyword the shader gets black with alpha 1.
  EXPECT_EQ(Shader::Value(m, find("_EmissionColor")), Vector4(0, 0, 0, 1));
  m.EnableKeyword("_EMISSION");
  EXPECT_EQ(Shader::Value(m, find("_EmissionColor")), Vector4(1, 0, 0, 1));
  // Globals come from Shader::SetGlobalFloat, whatever the material holds.
  m.SetFloat("_ClawBend", 5);
  Shader::SetGlobalFloat("_ClawBend", 0.75f);
  EXPECT_FLOAT_EQ(Shader::Value(m, find("_ClawBend")).x, 0.75f);
  EXPECT_TRUE(Shader::IsLit(m));
  m.SetShader("Unlit");
  EXPECT_FALSE(Shader::IsLit(m));
}

}  // namespace
}  // namespace platform
