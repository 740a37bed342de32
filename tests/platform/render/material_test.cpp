#include "platform/render/material.h"

#include <gtest/gtest.h>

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
  Material* shared = nullptr;
};

TEST_F(MaterialTest, SharedChangesReachEveryUserButInstancesStayPrivate) {
  MeshRenderer* a = MakeRenderer("A");
  MeshRenderer* b = MakeRenderer("B");
  MeshRenderer* c = MakeRenderer("C");

  a->SharedMaterial()->SetColor(Color::Blue());
  EXPECT_EQ(b->DrawnMaterial().color(), Color::Blue());

  // First access makes a copy of what was drawn; later accesses return the same copy.
  Material& own = a->Material();
  EXPECT_EQ(own.color(), Color::Blue());
  EXPECT_NE(&own, shared);
  EXPECT_EQ(&a->Material(), &own);
  EXPECT_EQ(a->SharedMaterial(), &own);
  own.SetColor(Color::Green());
  EXPECT_EQ(b->DrawnMaterial().color(), Color::Blue());
  EXPECT_EQ(c->DrawnMaterial().color(), Color::Blue());
  EXPECT_EQ(shared->color(), Color::Blue());

  // Assigning a shared material again drops the instance.
  a->SetSharedMaterial(shared);
  EXPECT_FALSE(a->HasOwnMaterial());
  EXPECT_EQ(a->DrawnMaterial().color(), Color::Blue());
}

TEST_F(MaterialTest, CopiesOfARendererGetTheirOwnInstanceOnlyWhenAsked) {
  MeshRenderer* a = MakeRenderer("A");
  a->Material().SetColor(Color::Green());
  GameObject* copy = Instantiate(a->gameObject());
  auto* b = copy->GetComponent<MeshRenderer>();
  // The copy draws what the original drew, but the original's instance is not the copy's to edit.
  EXPECT_EQ(b->DrawnMaterial().color(), Color::Green());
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
  EXPECT_EQ(m.GetFloat("_Missing"), 0.0f);
  EXPECT_FALSE(m.HasProperty("_Smoothness"));
  uint32_t v = m.Version();
  m.SetFloat("_Smoothness", 0.3f);
  EXPECT_TRUE(m.HasProperty("_Smoothness"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.3f);
  EXPECT_NE(m.Version(), v);
  EXPECT_EQ(m.GetVector("_ClawAxis"), Vector4());
  m.SetVector("_ClawAxis", Vector4(0, 1, 0, 0.5f));
  EXPECT_EQ(m.GetVector("_ClawAxis"), Vector4(0, 1, 0, 0.5f));
  EXPECT_TRUE(m.HasProperty("_ClawAxis"));
  // Instances copy every kind of property.
  EXPECT_EQ(Material::CopyOf(m)->GetVector("_ClawAxis"), Vector4(0, 1, 0, 0.5f));

  m.EnableKeyword("_EMISSION");
  m.EnableKeyword("_EMISSION");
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
    Engine inner;
    EXPECT_EQ(Shader::GetGlobalFloat("_GlobalTime"), 0.0f);
  }
  EXPECT_EQ(Shader::GetGlobalFloat("_GlobalTime"), 2.5f);
  platform::render::Shader::SetGlobalFloat("_ClawBend", -0.35f);
  EXPECT_EQ(platform::render::Shader::GetGlobalFloat("_ClawBend"), -0.35f);
}

}  // namespace
}  // namespace platform
