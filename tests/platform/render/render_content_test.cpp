// Reading the visual state from content: meshes by name, materials by asset path, component fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/decal_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_types.h"
#include "platform/scene/content_reader.h"
#include "platform/scene/content_root.h"
#include "platform/scene/resources.h"
#include "tests/support/scene_test_context.h"

namespace platform {
namespace {

// Points the content root at a temporary directory for the length of one test and puts the old
// root back afterwards. The members are destroyed after the destructor body, so the engine in ctx
// shuts down when the files are already gone and must not need them by then.
class RenderContentTest : public ::testing::Test {
 protected:
  RenderContentTest() : ctx({RegisterRenderTypes}) {
    previousRoot = ContentRoot::Get();
    // The test's name is part of the path, so the tests of this fixture do not read each other's
    // files.
    root = std::filesystem::temp_directory_path() /
           ("tether_render_content_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "resources/Materials");
    ContentRoot::Set(root);
  }
  ~RenderContentTest() override {
    ContentRoot::Set(previousRoot);
    std::filesystem::remove_all(root);
  }
  // Takes the path as content writes it, without "resources" or the extension. Only the Materials
  // folder is created beforehand; a path into another folder would need its own. The stream is a
  // temporary, so the file is closed and complete when the call returns.
  void WriteAsset(const std::string& path, const std::string& text) {
    std::ofstream(root / "resources" / (path + ".json")) << text;
  }
  tether::testing::SceneTestContext ctx;
  std::filesystem::path previousRoot, root;
};

TEST_F(RenderContentTest, MeshAndMaterialByName) {
  WriteAsset("Materials/Red", R"({"type": "Material", "shader": "Lit", "color": [1, 0, 0, 1],
      "floats": {"_Smoothness": 0.25}, "colors": {"_EmissionColor": [0, 0, 1, 1]}, "keywords": ["_EMISSION"],
      "vectors": {"_MainTex_ST": [2, 1, 0.5, 0]}})");
  GameObject* a = ctx.Spawn(R"({"objects": [{"name": "A", "components": [
      {"type": "MeshFilter", "mesh": "Cube"},
      {"type": "MeshRenderer", "material": "Materials/Red", "castShadows": false}]}]})");
  GameObject* b = ctx.Spawn(R"({"objects": [{"name": "B", "components": [
      {"type": "MeshFilter", "mesh": "Sphere"},
      {"type": "MeshRenderer", "material": "Materials/Red"}]}]})");
  // Stops here if either text failed to load, because both pointers are used below.
  ASSERT_TRUE(a && b);
  auto* ra = a->GetComponent<MeshRenderer>();
  auto* rb = b->GetComponent<MeshRenderer>();
  ASSERT_NE(ra->SharedMaterial(), nullptr);
  EXPECT_EQ(ra->SharedMaterial(), rb->SharedMaterial());  // one asset, shared
  const Material& m = *ra->SharedMaterial();
  EXPECT_EQ(m.color(), Color::Red());
  EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.25f);
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Blue());
  EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(m.GetVector("_MainTex_ST"), Vector4(2, 1, 0.5f, 0));
  EXPECT_FALSE(ra->castShadows);
  EXPECT_EQ(a->GetComponent<MeshFilter>()->SharedMesh()->Name(), "Cube");
  // A third object that names "Cube" gets the same mesh pointer: a name resolves to the shared
  // mesh, not to a new copy.
  EXPECT_EQ(a->GetComponent<MeshFilter>()->SharedMesh(), ctx.Spawn(R"({"objects": [{"name": "C",
      "components": [{"type": "MeshFilter", "mesh": "Cube"}]}]})")
                                                             ->GetComponent<MeshFilter>()
                                                             ->SharedMesh());
  // The renderer has no mesh field in the content; it draws what the MeshFilter on its own object
  // holds.
  EXPECT_EQ(ra->DrawnMesh(), a->GetComponent<MeshFilter>()->SharedMesh());
}

TEST_F(RenderContentTest, ComponentFields) {
  GameObject* go = ctx.Spawn(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [
      {"type": "Camera", "fieldOfView": 40, "orthographic": true, "orthographicSize": 7},
      {"type": "ParticleSystem", "looping": false, "startColor": [1, 1, 0, 1], "shape": "Sphere",
       "emission": {"enabled": false, "rateOverTime": 3, "burstCount": 4}}]}]})");
  ASSERT_NE(go, nullptr);
  auto* cam = go->GetComponent<Camera>();
  EXPECT_EQ(cam->fieldOfView, 40);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_EQ(cam->orthographicSize, 7);
  // Found through the "MainCamera" tag that the object has in the content.
  EXPECT_EQ(Camera::Main(), cam);
  auto* ps = go->GetComponent<ParticleSystem>();
  EXPECT_FALSE(ps->looping);
  EXPECT_EQ(ps->shape, ParticleShape::Sphere);
  EXPECT_FALSE(ps->emission.enabled);
  EXPECT_EQ(ps->emission.burstCount, 4);
}

TEST_F(RenderContentTest, RenderModeFromContentOrFromOldTranslucentColours) {
  // Without a renderMode the alpha decides: 0.35 gives a transparent material and 1 an opaque one,
  // whether the colour is written as "color" or as "_BaseColor". A renderMode in the file wins
  // over the alpha, so the fourth row stays opaque at 0.5 and the fifth is transparent at 1.
  struct Case {
    const char* json;
    bool transparent;
    bool doubleSided;
  };
  const Case cases[] = {
      {R"({"type": "Material", "color": [1, 1, 1, 1]})", false, false},
      {R"({"type": "Material", "color": [0.3, 0.8, 1, 0.35]})", true, false},  // files older than modes
      {R"({"type": "Material", "colors": {"_BaseColor": [1, 1, 1, 0.5]}})", true, false},
      {R"({"type": "Material", "color": [1, 1, 1, 0.5], "renderMode": "Opaque"})", false, false},
      {R"({"type": "Material", "color": [1, 0, 0, 1], "renderMode": "Transparent", "doubleSided": true})",
       true, true},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A new path for each case, because a loaded asset is shared by its path and a second load
    // would return the first material.
    const std::string path = "Materials/M" + std::to_string(i++);
    WriteAsset(path, c.json);
    auto* m = Resources::LoadAsset<Material>(path);
    ASSERT_NE(m, nullptr) << c.json;
    EXPECT_EQ(m->IsTransparent(), c.transparent) << c.json;
    EXPECT_EQ(m->DoubleSided(), c.doubleSided) << c.json;
    // Recolouring never changes the mode.
    m->SetColor(Color(0, 0, 0, c.transparent ? 1.0f : 0.1f));
    // The new alpha speaks against the mode: 1 for a transparent material, 0.1 for an opaque one.
    // A mode worked out again from the colour would flip here.
    EXPECT_EQ(m->IsTransparent(), c.transparent) << c.json;
  }
}

TEST_F(RenderContentTest, DecalsFromContent) {
  // No renderMode is given, so the alpha of 0.8 is what makes the decal transparent at the end of
  // this test.
  WriteAsset("Materials/Scorch", R"({"type": "Material", "shader": "Unlit", "color": [0, 0, 0, 0.8]})");
  GameObject* go = ctx.Spawn(R"({"objects": [{"name": "Scorch", "components": [
      {"type": "DecalRenderer", "material": "Materials/Scorch", "size": [2, 3]}]}]})");
  ASSERT_NE(go, nullptr);
  auto* decal = go->GetComponent<DecalRenderer>();
  ASSERT_NE(decal, nullptr);
  EXPECT_EQ(decal->size, Vector2(2, 3));
  ASSERT_NE(decal->DrawnMesh(), nullptr);
  // Extents are half of the size, so 2 by 3 gives 1 and 1.5. The decal is flat in y, and the
  // second number of its size runs along z.
  EXPECT_EQ(decal->DrawnMesh()->Bounds().extents, Vector3(1, 0, 1.5f));
  EXPECT_TRUE(decal->DrawnMaterial().IsTransparent());
}

TEST_F(RenderContentTest, BadValuesAreReportedWithTheirPlace) {
  // Both files are well-formed JSON and fail only on a value: text where a number belongs, and a
  // mode name that is not known.
  WriteAsset("Materials/Broken", R"({"type": "Material", "floats": {"_Smoothness": "high"}})");
  WriteAsset("Materials/BadMode", R"({"type": "Material", "renderMode": "Glass"})");
  // The fragment is the field, the asset path or the property that a reader of the message needs
  // to find the fault. For a broken material it comes from inside the asset's own file, not from
  // the level that refers to it.
  struct Case {
    const char* what;
    const char* json;
    const char* fragment;
  };
  const Case cases[] = {
      {"unknown mesh",
       R"({"objects": [{"name": "X", "components": [{"type": "MeshFilter", "mesh": "Cone"}]}]})", "mesh"},
      {"mesh not a name",
       R"({"objects": [{"name": "X", "components": [{"type": "MeshFilter", "mesh": 3}]}]})", "mesh"},
      {"missing material", R"({"objects": [{"name": "X", "components": [
          {"type": "MeshRenderer", "material": "Materials/Nope"}]}]})",
       "Materials/Nope"},
      {"broken material", R"({"objects": [{"name": "X", "components": [
          {"type": "MeshRenderer", "material": "Materials/Broken"}]}]})",
       "_Smoothness"},
      {"bad render mode", R"({"objects": [{"name": "X", "components": [
          {"type": "MeshRenderer", "material": "Materials/BadMode"}]}]})",
       "renderMode"},
      {"bad shape",
       R"({"objects": [{"name": "X", "components": [{"type": "ParticleSystem", "shape": "Cube"}]}]})",
       "shape"},
  };
  for (const Case& c : cases) {
    // Several cases look for the same word, so a line left from an earlier case could satisfy a
    // later one.
    Log::Clear();
    ContentLoadResult r = ContentReader::ReadText(c.json, "level.json");
    EXPECT_FALSE(r.ok) << c.what;
    // The reason may stand in the result or in the log, so both are searched.
    std::string all;
    for (auto& e : r.errors) all += e + "\n";
    for (auto& l : Log::Lines()) all += l.text + "\n";
    EXPECT_NE(all.find(c.fragment), std::string::npos) << c.what << ": " << all;
    // A failed read leaves no half-built object behind, although the fault sits in a component of
    // the object.
    EXPECT_EQ(ctx.Find("X"), nullptr) << c.what;
  }
}

}  // namespace
}  // namespace platform
