// Generated shapes, sprite assets and how images use them.
#include "platform/ui/sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/scene/content_root.h"
#include "platform/scene/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_types.h"
#include "tests/support/scene_test_context.h"

namespace platform {
namespace {

TEST(SdfShapeTest, InsideIsNegativeOutsideIsPositive) {
  struct Case {
    SdfShapeType shape;
    Vector2 inside, outside;
  };
  const Case cases[] = {
      {SdfShapeType::Circle, {0, 0}, {0.95f, 0.95f}},
      {SdfShapeType::Ring, {0, 0.8f}, {0, 0}},                  // the hole is outside
      {SdfShapeType::RoundedRect, {0.85f, 0}, {0.89f, 0.89f}},  // the corner is cut round
      {SdfShapeType::Arrow, {0, 0.8f}, {0.6f, -0.5f}},          // tip inside, beside the shaft outside
      {SdfShapeType::Star, {0, 0.8f}, {0.45f, 0.45f}},          // a point inside, between points outside
      {SdfShapeType::Key, {0.25f, 0}, {-0.5f, 0}},              // the shaft, and the hole of the bow
      {SdfShapeType::Coin, {0, 0}, {0, 0.65f}},                 // the face, and the groove
      {SdfShapeType::Check, {-0.2f, -0.55f}, {0.5f, -0.5f}},
      {SdfShapeType::None, {2, 2}, {0, 0}},
  };
  for (const Case& c : cases) {
    const char* name = (*EnumNames<SdfShapeType>::Get())[static_cast<size_t>(c.shape)].c_str();
    if (c.shape != SdfShapeType::None) {
      EXPECT_LT(SdfDistance(c.shape, c.inside), 0.0f) << name;
    }
    EXPECT_GT(SdfDistance(c.shape, c.outside), 0.0f) << name;
    // Every shape keeps a margin inside its box, so its ramp is never cut off at the field's edge.
    EXPECT_GT(SdfDistance(c.shape, {1, 1}), 0.05f) << name;
    EXPECT_GT(SdfDistance(c.shape, {-1, 0}), 0.05f) << name;
  }
  // A circle's distance is exact: it grows one for one away from the edge.
  EXPECT_NEAR(SdfDistance(SdfShapeType::Circle, {0, 0.5f}), -0.4f, 1e-5f);
  EXPECT_NEAR(SdfDistance(SdfShapeType::Circle, {0.6f, 0.8f}), 0.1f, 1e-5f);
}

TEST(SdfShapeTest, TheFieldPutsTheEdgeAtMidGreyWithTheSameShapeAtAnySize) {
  for (int size : {16, 64, 256}) {
    const std::vector<uint8_t> f = SdfField(SdfShapeType::Circle, size, size, size / 16.0f);
    ASSERT_EQ(f.size(), static_cast<size_t>(size * size));
    const int mid = size / 2;
    EXPECT_EQ(f[static_cast<size_t>(mid * size + mid)], 255) << size;  // deep inside
    EXPECT_EQ(f[0], 0) << size;                                        // the corner: far outside
    // Walking out from the centre along a row, the value crosses 128 at 0.9 of the half size.
    int cross = -1;
    for (int x = mid; x < size; ++x)
      if (f[static_cast<size_t>(mid * size + x)] < 128) {
        cross = x;
        break;
      }
    EXPECT_NEAR((cross - mid) / (size * 0.5f), 0.9f, 1.5f / size) << size;
  }
  // Odd sizes are clamped rather than trusted.
  EXPECT_EQ(SdfField(SdfShapeType::Circle, 0, -5, 0).size(), 1u);
}

class SpriteTest : public ::testing::Test {
 protected:
  SpriteTest() : ctx({RegisterUiTypes}) {
    previousRoot = ContentRoot::Get();
    root = std::filesystem::temp_directory_path() /
           ("tether_sprite_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(root / "resources/Sprites");
    ContentRoot::Set(root);
  }
  ~SpriteTest() override {
    ContentRoot::Set(previousRoot);
    std::filesystem::remove_all(root);
  }
  void WriteAsset(const std::string& path, const std::string& text) {
    std::ofstream(root / "resources" / (path + ".json")) << text;
  }
  tether::testing::SceneTestContext ctx;
  std::filesystem::path previousRoot, root;
};

TEST_F(SpriteTest, ImagesNameSpriteAssetsOrBuiltInShapes) {
  WriteAsset("Sprites/Panel", R"({"type": "Sprite", "shape": "RoundedRect", "pixelSize": [96, 64],
      "border": [20, 16, 20, 16], "cornerRadius": 0.5})");
  GameObject* go = ctx.Spawn(R"({"objects": [
      {"name": "Panel", "components": [{"type": "RectTransform"},
        {"type": "Image", "sprite": "Sprites/Panel", "imageType": "Sliced"}]},
      {"name": "Ring", "components": [{"type": "RectTransform"},
        {"type": "Image", "sprite": "Shapes/Ring", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25}]},
      {"name": "Ring 2", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "Shapes/Ring"}]}]})");
  ASSERT_NE(go, nullptr);
  auto* panel = ctx.Find("Panel")->GetComponent<Image>();
  ASSERT_NE(panel->sprite, nullptr);
  EXPECT_EQ(panel->type, Image::Type::Sliced);
  EXPECT_EQ(panel->sprite->shape, SdfShapeType::RoundedRect);
  EXPECT_EQ(panel->sprite->border, Vector4(20, 16, 20, 16));
  EXPECT_TRUE(panel->sprite->IsDistanceField());
  const std::vector<uint8_t> field = panel->sprite->Field();
  ASSERT_EQ(field.size(), 96u * 64u);
  // A panel fills its whole field, also the long way: inside one texel from each side, outside at the rim.
  const size_t mid = 32 * 96;
  EXPECT_GT(field[mid + 2], 128);
  EXPECT_GT(field[mid + 93], 128);
  EXPECT_LT(field[mid + 0], 128);
  EXPECT_LT(field[mid + 95], 128);
  EXPECT_GT(field[2 * 96 + 48], 128);  // near the bottom edge, in the middle
  panel->SetNativeSize();
  EXPECT_EQ(panel->rectTransform()->sizeDelta, Vector2(96, 64));

  auto* ring = ctx.Find("Ring")->GetComponent<Image>();
  ASSERT_NE(ring->sprite, nullptr);
  EXPECT_EQ(ring->sprite->shape, SdfShapeType::Ring);
  EXPECT_EQ(ring->sprite, ctx.Find("Ring 2")->GetComponent<Image>()->sprite);  // one per engine
  EXPECT_EQ(ring->sprite, Sprite::Builtin("Shapes/Ring"));
  // Code may name sprites by path too; a name that holds no sprite draws none, quietly.
  Image* icon = ctx.Find("Ring 2")->GetComponent<Image>();
  Log::Clear();
  icon->sprite = "Sprites/Panel";
  EXPECT_EQ(icon->sprite.get(), panel->sprite.get());
  icon->sprite = std::string("ui/play");
  EXPECT_EQ(icon->sprite, nullptr);
  EXPECT_EQ(icon->sprite.Name(), "ui/play");
  EXPECT_FALSE(icon->sprite.empty());
  EXPECT_TRUE(Log::Lines().empty());
  icon->sprite = ring->sprite.get();
  EXPECT_EQ(icon->sprite.Name(), "Shapes/Ring");
  EXPECT_EQ(Sprite::Builtin("Shapes/None"), nullptr);
  EXPECT_EQ(Sprite::Builtin("Shapes/Hexagon"), nullptr);
}

TEST_F(SpriteTest, AMissingOrBrokenSpriteIsReportedAndTheImageStillLoads) {
  WriteAsset("Sprites/Broken", R"({"type": "Sprite", "pixelSize": "big"})");
  WriteAsset("Sprites/NotASprite", R"({"type": "Material"})");
  for (const char* path : {"Sprites/Missing", "Sprites/Broken", "Sprites/NotASprite"}) {
    Log::Clear();
    GameObject* go =
        ctx.Spawn(std::string(R"({"objects": [{"name": "Icon", "components": [{"type": "RectTransform"},
        {"type": "Image", "sprite": ")") +
                  path + R"("}]}]})");
    ASSERT_NE(go, nullptr) << path;
    EXPECT_EQ(go->GetComponent<Image>()->sprite, nullptr) << path;
    std::string all;
    for (auto& l : Log::Lines()) all += l.text + "\n";
    EXPECT_NE(all.find("Icon"), std::string::npos) << all;
    EXPECT_NE(all.find(path), std::string::npos) << all;
    DestroyImmediate(go);
  }
}

TEST_F(SpriteTest, OddSizesAndBordersFromContentFallBack) {
  WriteAsset("Sprites/Odd", R"({"type": "Sprite", "shape": "Circle", "pixelSize": [0, 100000],
      "border": [-4, 8, 5, 2]})");
  auto* s = Resources::LoadAsset<Sprite>("Sprites/Odd");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pixelSize, Vector2(64, 4096));
  EXPECT_EQ(s->border.x, 0.0f);
  EXPECT_EQ(s->border.y, 8.0f);
  EXPECT_EQ(s->border.z, 5.0f);
}

TEST_F(SpriteTest, SlicedBordersShrinkToFitASmallRectangle) {
  auto sprite = Sprite::CreateShape(SdfShapeType::RoundedRect, {64, 64}, {20, 10, 20, 30});
  Image* image =
      ctx.Spawn(
             R"({"objects": [{"name": "I", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})")
          ->GetComponent<Image>();
  image->sprite = sprite.get();
  EXPECT_EQ(image->SlicedBorder(Rect(0, 0, 100, 100)), Vector4(20, 10, 20, 30));
  EXPECT_EQ(image->SlicedBorder(Rect(0, 0, 20, 20)), Vector4(10, 5, 10, 15));
  image->pixelsPerUnitMultiplier = 2;
  EXPECT_EQ(image->SlicedBorder(Rect(0, 0, 100, 100)), Vector4(10, 5, 10, 15));
  image->pixelsPerUnitMultiplier = 0;  // refused: reads as 1
  EXPECT_EQ(image->SlicedBorder(Rect(0, 0, 100, 100)), Vector4(20, 10, 20, 30));

  // The native size comes from the sprite; a broken size from content never reaches the layout.
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->sizeDelta, Vector2(64, 64));
  image->sprite = nullptr;
  image->spriteSize = Vector2(std::nanf(""), 10);
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->sizeDelta, Vector2(64, 64));
}

}  // namespace
}  // namespace platform
