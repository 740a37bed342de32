// A hand-made level's colours: where each level index lands on the gradients (the loop wraps, negative
// indices too), and the shared materials getting their own colours back when the level goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/level/level_coloring.h"
#include "game/level/level_types.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/material.h"
#include "platform/scene/resources.h"
#include "tests/support/scene_test_context.h"
#include "tests/support/scoped_memory_prefs.h"

namespace game::level {
namespace {

using platform::Color;
using platform::Material;

// Holds in-memory prefs, a scene context and two shared materials. The level index is stored
// before Load, so the component finds it when the scene comes up.
struct ColoringFixture {
  explicit ColoringFixture(int level) {
    platform::Prefs::SetInt("currentLevel", level);
    // Red runs 0 to 1 along the wall's gradient, green along the prop's; the materials start elsewhere.
    wall = AddMaterial("Test/Wall", Color(0.3f, 0.3f, 0.7f, 1));
    prop = AddMaterial("Test/Prop", Color(0.9f, 0.1f, 0.1f, 1));
  }
  // Resources takes ownership of the material; the pointer handed back is the shared asset that
  // the scene's path also resolves to, so a test sees what the component writes.
  static Material* AddMaterial(const std::string& path, Color color) {
    auto material = std::make_unique<Material>();
    material->SetColor(color);
    platform::Resources::AddAsset(path, std::move(material));
    return platform::Resources::LoadAsset<Material>(path);
  }
  // Both pairs get the same black-to-white ramp, so a colour channel reads directly as the
  // position on the gradient. `fields` is pasted after the pairs and must start with a comma when
  // it isn't empty.
  bool Load(const std::string& fields) {
    const std::string ramp =
        R"({"colorKeys": [{"color": [0, 0, 0, 1], "time": 0}, {"color": [1, 1, 1, 1], "time": 1}]})";
    return ctx.LoadScene(R"({"objects": [{"name": "Colors", "components": [{"type": "LevelColoring",
        "gradientMaterialPairs": [{"material": "Test/Wall", "gradient": )" +
                         ramp + R"(}, {"material": "Test/Prop", "gradient": )" + ramp + R"(}])" + fields +
                         "}]}]}");
  }
  bool LoggedError(const std::string& part) const { return ctx.ErrorLogged(part); }

  // Declared before ctx, so the prefs are in place before the engine context is built and outlive
  // it on the way down.
  tether::testing::ScopedMemoryPrefs prefs;
  tether::testing::SceneTestContext ctx{game::level::RegisterTypes};
  Material* wall = nullptr;
  Material* prop = nullptr;
};

TEST(LevelColoring, EachLevelIndexColoursAtItsPlaceOnTheGradientAndTheLevelsGoingPutsTheColoursBack) {
  struct Case {
    int level;
    std::string fields;
    float expected;
  } cases[] = {
      {0, "", 0.0f},
      {5, "", 5.0f / 12},
      {11, "", 11.0f / 12},
      {12, "", 0.0f},  // the twelve levels of the loop start again
      {25, "", 1.0f / 12},
      {-1, "", 11.0f / 12},
      {13, R"(, "fullLoopCount": 10, "gradientOffset": 0.1)", 0.4f},  // the generator's numbers
      {9, R"(, "fullLoopCount": 10, "gradientOffset": 0.5)", 1.0f},   // past the end holds the last key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + c.fields);
    ColoringFixture f(c.level);
    ASSERT_TRUE(f.Load(c.fields));
    f.ctx.Step();
    EXPECT_NEAR(f.wall->color().r, c.expected, 1e-5f);
    EXPECT_NEAR(f.wall->color().b, c.expected, 1e-5f);
    EXPECT_NEAR(f.prop->color().g, c.expected, 1e-5f);
    // Loading an empty scene takes the level away. The materials belong to Resources, not to the
    // scene, so their pointers can still be read.
    f.ctx.LoadScene(R"({"objects": []})");
    EXPECT_NEAR(f.wall->color().r, 0.3f, 1e-6f) << "the wall's own colour, not the gradient's start";
    EXPECT_NEAR(f.wall->color().b, 0.7f, 1e-6f);
    EXPECT_NEAR(f.prop->color().r, 0.9f, 1e-6f);
    EXPECT_NEAR(f.prop->color().g, 0.1f, 1e-6f);
  }
}

// Each gradient has a single key, so the level index doesn't matter: the first pair paints red,
// the second green.
TEST(LevelColoring, AMaterialListedTwiceTakesTheLastColourAndGetsItsOwnBack) {
  ColoringFixture f(6);
  ASSERT_TRUE(f.ctx.LoadScene(R"({"objects": [{"name": "Colors", "components": [{"type": "LevelColoring",
      "gradientMaterialPairs": [
        {"material": "Test/Wall", "gradient": {"colorKeys": [{"color": [1, 0, 0, 1], "time": 0}]}},
        {"material": "Test/Wall", "gradient": {"colorKeys": [{"color": [0, 1, 0, 1], "time": 0}]}}]}]}]})"));
  f.ctx.Step();
  EXPECT_NEAR(f.wall->color().g, 1.0f, 1e-6f);
  f.ctx.LoadScene(R"({"objects": []})");
  // Red would be 1 here if the colour to restore had been picked up again at the second pair,
  // after the first had painted the wall.
  EXPECT_NEAR(f.wall->color().r, 0.3f, 1e-6f);
  EXPECT_NEAR(f.wall->color().g, 0.3f, 1e-6f);
}

TEST(LevelColoring, ALoopCountBelowOneOrAnOffsetThatIsNoNumberIsReportedAndReplaced) {
  ColoringFixture f(18);
  ASSERT_TRUE(f.Load(R"(, "fullLoopCount": 0)"));
  f.ctx.Step();
  EXPECT_TRUE(f.LoggedError("LevelColoring on 'Colors': field fullLoopCount is 0"));
  EXPECT_NEAR(f.wall->color().r, 0.5f, 1e-5f) << "level 18 in the default loop of twelve";
  auto* coloring = f.ctx.engine().FindObjectOfType<LevelColoring>();
  ASSERT_NE(coloring, nullptr);
  // JSON has no way to write NaN, so the field is set directly. Left in the sum it would make the
  // position NaN as well; the expected 0.5 is 18 wrapped to 6, over 12, with no offset.
  coloring->gradientOffset = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FLOAT_EQ(coloring->ColorPosition(18), 0.5f);
}

}  // namespace
}  // namespace game::level
