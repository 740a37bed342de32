// UI elements turned about z, world-space canvases and label styling.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/transform.h"
#include "platform/input/screen.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/support/scene_test_context.h"

namespace platform {
namespace {

using platform::testing::MakeCanvas;
using platform::testing::MakeImage;
using platform::testing::MakeRect;

class TurnedAndWorldUiTest : public ::testing::Test {
 protected:
  TurnedAndWorldUiTest() : ctx({RegisterUiTypes}) { Screen::SetSize(1000, 1000); }
  tether::testing::SceneTestContext ctx;
};

TEST_F(TurnedAndWorldUiTest, ATurnedArrowDrawsAndIsHitWhereItPoints) {
  Canvas* canvas = MakeCanvas("Canvas");
  // A thin 200 x 20 bar centred at (500, 500), turned 90 degrees: it now runs up and down.
  Image* bar = MakeImage("Bar", canvas->transform(), Rect(400, 490, 200, 20));
  RectTransform* rt = bar->rectTransform();
  rt->pivot = Vector2(0.5f, 0.5f);
  rt->anchoredPosition = Vector2(500, 500);
  rt->transform().SetLocalEulerAngles({0, 0, 90});
  auto* ui = &ctx.engine().Service<UiSystem>();
  EXPECT_EQ(ui->RaycastTop({500, 580}), bar);      // along the turned bar
  EXPECT_EQ(ui->RaycastTop({580, 500}), nullptr);  // where it lay before the turn
  const Rect box = rt->ScreenRect();
  EXPECT_NEAR(box.width, 20, 1e-3f);
  EXPECT_NEAR(box.height, 200, 1e-3f);
  // Counter-clockwise: the local right end lands at the top.
  const auto corners = rt->WorldCorners();
  EXPECT_NEAR(corners[3].y, 600, 1e-3f);  // bottom-right corner, turned

  // Children turn with their parent, and a point maps to local units and back.
  RectTransform* tip = MakeRect("Tip", rt->transform(), Rect(190, 0, 10, 20));
  EXPECT_NEAR(tip->ScreenRect().Center().x, 500, 1e-3f);
  EXPECT_NEAR(tip->ScreenRect().Center().y, 595, 1e-3f);
  Vector2 local;
  ASSERT_TRUE(rt->ScreenPointToLocalPoint({500, 550}, local));
  EXPECT_NEAR(local.x, 50, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);
  rt->SetPosition({300, 300});
  EXPECT_NEAR(rt->Position().x, 300, 1e-3f);
  EXPECT_NEAR(rt->Position().y, 300, 1e-3f);
}

TEST_F(TurnedAndWorldUiTest, WorldCanvasesLieInTheirPlaneDrawUnderScreenCanvasesAndTakeNoInput) {
  GameObject* root = ctx.Spawn(R"({"objects": [
      {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": -5}],
       "children": [{"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]}]},
      {"name": "Sign", "position": [0, 2, 5], "scale": [0.01, 0.01, 0.01], "components": [
          {"type": "RectTransform", "sizeDelta": [300, 100]}, {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 9}],
       "children": [{"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "Drag to move", "outlineWidth": 2, "shadowOffset": [2, -2]}]}]}]})");
  ASSERT_NE(root, nullptr);
  Canvas* sign = ctx.Find("Sign")->GetComponent<Canvas>();
  EXPECT_TRUE(sign->IsWorldSpace());
  EXPECT_EQ(sign->ScaleFactor(), 1.0f);
  auto* label = ctx.Find("Sign/Label")->GetComponent<Text>();
  EXPECT_TRUE(label->RootCanvas()->IsWorldSpace());
  // The label fills the 300 x 100 plane, centred on the object.
  const UiFrame f = label->rectTransform()->Frame();
  EXPECT_TRUE(f.world);
  EXPECT_EQ(f.rect, Rect(-150, -50, 300, 100));
  EXPECT_TRUE(label->HasOutline());
  EXPECT_TRUE(label->HasShadow());

  auto& ui = ctx.engine().Service<UiSystem>();
  const auto list = ui.DrawList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].graphic, label);  // under the screen canvas despite its higher order
  // Its plane coordinates are no screen position: nothing there is hit.
  EXPECT_EQ(ui.RaycastTop({0, 0}), nullptr);
  EXPECT_NE(ui.RaycastTop({500, 500}), nullptr);
}

TEST_F(TurnedAndWorldUiTest, LabelsShowNumbersThroughTheirFormat) {
  Canvas* canvas = MakeCanvas("Canvas");
  auto* text = MakeRect("Score", canvas->transform(), Rect(0, 0, 100, 40))->gameObject().AddComponent<Text>();
  text->SetNumber(1234.5);
  EXPECT_EQ(text->text, "1234.5");
  text->numberFormat = "{0:N0} coins";
  text->SetNumber(1234.5);
  EXPECT_EQ(text->text, "1,235 coins");
  text->numberFormat = "F1";
  text->SetNumber(std::nan(""));
  EXPECT_EQ(text->text, "NaN");
  // Styling that would draw nothing counts as none.
  text->outlineWidth = std::nanf("");
  EXPECT_FALSE(text->HasOutline());
  text->outlineWidth = 1;
  text->outlineColor = Color(0, 0, 0, 0);
  EXPECT_FALSE(text->HasOutline());
  EXPECT_FALSE(text->HasShadow());
}

}  // namespace
}  // namespace platform
