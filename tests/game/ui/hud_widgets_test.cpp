// Pure pieces of the HUD: the money text, where off-screen arrows go and how opaque they are, and the
// stage marks' looks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/ui/game_windows.h"
#include "game/ui/hud_widgets.h"
#include "game/ui/off_screen_target_arrows.h"
#include "game/ui/ui_types.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/ratio_fitter.h"
#include "tests/support/scene_test_context.h"

namespace game::ui {
namespace {

using platform::Vector2;
using platform::Vector3;

TEST(FormatMoneyTest, CutsToOneDecimalAboveAThousand) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{0, "0"},       {999, "999"},     {1000, "1.0k"},   {1099, "1.0k"},     {1100, "1.1k"},
               {1999, "1.9k"}, {12345, "12.3k"}, {15049, "15.0k"}, {250000, "250.0k"}, {1000000, "1000.0k"}};
  for (const auto& c : cases) EXPECT_EQ(FormatMoney(c.value), c.text) << c.value;
}

// A 1080 x 1920 screen whose arrows may use 0.9 of each half.
constexpr Vector2 kScreen{1080, 1920};
constexpr Vector2 kBounds{486, 864};
constexpr Vector2 kCentre{540, 960};

TEST(PlaceArrowTest, EdgePointAndTurnForEachDirection) {
  const struct {
    const char* name;
    Vector3 projected;
    Vector2 position;
    float degrees;
  } cases[] = {
      {"right", {3000, 960, 10}, {540 + 486, 960}, 0},
      {"left", {-2000, 960, 10}, {540 - 486, 960}, 180},
      // Straight above and below: the slope is infinite; the arrow must stay on the matching edge.
      {"above", {540, 5000, 10}, {540, 960 + 864}, 90},
      {"below", {540, -5000, 10}, {540, 960 - 864}, -90},
      // Behind the camera, to the right of the centre: mirrored through the centre to the left edge.
      {"behind", {640, 960, -5}, {540 - 486, 960}, 180},
      // Corners: the side reached first along the direction wins.
      {"upper right", {540 + 1540, 960 + 2500, 10}, {540 + 486, 960 + 2500 * 486.0f / 1540}, 58.364f},
      {"lower left", {540 - 3000, 960 - 3000, 10}, {540 - 486, 960 - 486}, -135},
      {"upper left, steep", {540 - 500, 960 + 4000, 10}, {540 - 108, 960 + 864}, 97.125f},
  };
  for (const auto& c : cases) {
    const ArrowPlacement a = PlaceArrow(c.projected, kScreen, kBounds);
    EXPECT_FALSE(a.visible) << c.name;
    EXPECT_NEAR(a.position.x, c.position.x, 0.05f) << c.name;
    EXPECT_NEAR(a.position.y, c.position.y, 0.05f) << c.name;
    EXPECT_NEAR(std::remainder(a.angleDegrees - c.degrees, 360.0f), 0.0f, 0.01f) << c.name;
  }
}

TEST(PlaceArrowTest, TargetsOnScreenInFrontHaveNoArrow) {
  EXPECT_TRUE(PlaceArrow({540, 960, 10}, kScreen, kBounds).visible);
  EXPECT_TRUE(PlaceArrow({1, 1919, 0.5f}, kScreen, kBounds).visible);
  // The tests are strict: the screen's border and a point on the camera plane count as off screen.
  EXPECT_FALSE(PlaceArrow({0, 960, 10}, kScreen, kBounds).visible);
  EXPECT_FALSE(PlaceArrow({540, 960, 0}, kScreen, kBounds).visible);
  EXPECT_FALSE(PlaceArrow({540, 960, -10}, kScreen, kBounds).visible);
}

TEST(PlaceArrowTest, TargetOnTheCentreBehindTheCameraPointsRightWithoutNaN) {
  const ArrowPlacement a = PlaceArrow({540, 960, -10}, kScreen, kBounds);
  EXPECT_FLOAT_EQ(a.position.x, kCentre.x + kBounds.x);
  EXPECT_FLOAT_EQ(a.position.y, kCentre.y);
  EXPECT_FALSE(std::isnan(a.angleDegrees));
}

TEST(PlaceArrowTest, OpacityInputFollowsTheDistanceToTheTarget) {
  // The right-hand arrow sits at x = 1026; the distance counts the target's depth too.
  const struct {
    Vector3 projected;
    float t;
  } cases[] = {
      {{1026 + 60, 960, 10}, 0.02f},                                 // within 100: the floor, not 0
      {{1026 + 99, 960, 0}, 0.02f},   {{1026 + 225, 960, 0}, 0.5f},  // halfway between 100 and 350
      {{1026 + 200, 960, 150}, 0.5f},                                // sqrt(200^2 + 150^2) = 250 -> 0.6
      {{1026 + 350, 960, 0}, 1.0f},   {{1026 + 5000, 960, 10}, 1.0f},
  };
  const float expected[] = {0.02f, 0.02f, 0.5f, 0.6f, 1.0f, 1.0f};
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(PlaceArrow(cases[i].projected, kScreen, kBounds).distanceT, expected[i], 1e-4f) << i;
}

struct WidgetSceneTest : ::testing::Test {
  tether::testing::SceneTestContext ctx{{&RegisterTypes}};
};

TEST_F(WidgetSceneTest, StageMarkShowsOneLookAndSkipsAStateWithoutChild) {
  platform::GameObject* mark = ctx.Spawn(R"({"objects": [{"name": "Mark",
      "components": [{"type": "RectTransform"}, {"type": "MissionStageIndicator"}],
      "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}]}]})");
  auto* indicator = mark->GetComponent<MissionStageIndicator>();
  for (auto state : {MissionIndicatorStates::StageComplete, MissionIndicatorStates::MissionComplete,
                     MissionIndicatorStates::StageInProgress, MissionIndicatorStates::StageNotStarted}) {
    indicator->UpdateVisual(state);
    EXPECT_EQ(indicator->ShownState(), static_cast<int>(state));
    int active = 0;
    for (int i = 0; i < 4; ++i) active += mark->transform().GetChild(i)->gameObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
  }
  indicator->UpdateVisual(static_cast<MissionIndicatorStates>(7));
  EXPECT_EQ(indicator->ShownState(), -1);
}

TEST_F(WidgetSceneTest, ComboBadgeKeepsWidthAndHidesAfterItsShrink) {
  platform::GameObject* badge = ctx.Spawn(R"({"objects": [{"name": "Combo",
      "components": [{"type": "RectTransform"},
        {"type": "ComboUIHandler", "comboImage": "Combo/Image", "aspectRatioFitter": "Combo/Image",
         "hideDuration": 0.2, "comboTypes": [{"sprite": "Shapes/Star", "size": [512, 256]}]}],
      "children": [{"name": "Image", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                    {"type": "AspectRatioFitter"}]}]}]})");
  auto* combo = badge->GetComponent<ComboUIHandler>();
  combo->EnableComboUI(true);
  combo->SetComboText();
  EXPECT_FLOAT_EQ(combo->aspectRatioFitter->aspectRatio, 2.0f);
  combo->Hide();
  ctx.Step(6);
  // A combo that restarts during the hide shows at full size, and the running shrink still hides it.
  combo->EnableComboUI(true);
  EXPECT_FLOAT_EQ(badge->transform().LocalScale().x, 1.0f);
  ctx.Step(20);
  EXPECT_FALSE(badge->ActiveSelf());
}

TEST_F(WidgetSceneTest, ScalerRemovesItsObjectAfterTheLastStepOrAtStop) {
  const char* json = R"({"objects": [{"name": "Pop", "components": [{"type": "RectTransform"},
      {"type": "SmartUIScaler", "someRectTransform": "Pop", "destroyAfterComplete": true,
       "sequences": [{"duration": 0.1, "scale": [2, 2]}, {"duration": 0.1, "delayDuration": 0.05, "scale": [1, 1]}]}]}]})";
  platform::GameObject* a = ctx.Spawn(json);
  int done = 0;
  a->GetComponent<SmartUIScaler>()->Play([&] { ++done; });
  ctx.Step(30);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ctx.Find("Pop"), nullptr);

  platform::GameObject* b = ctx.Spawn(json);
  b->GetComponent<SmartUIScaler>()->Play([&] { ++done; });
  ctx.Step();
  b->GetComponent<SmartUIScaler>()->Stop();
  EXPECT_EQ(done, 2);
  ctx.Step();
  EXPECT_EQ(ctx.Find("Pop"), nullptr);
}

}  // namespace
}  // namespace game::ui
