/*
 * Runs position and fade tweens on a panel by stepping a headless engine. The fixture's frames
 * last 0.1 seconds, so ten steps make one second of tween time.
 */
#include "platform/ui/ui_tweens.h"

#include <gtest/gtest.h>

#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

class UiTweensTest : public ::testing::Test, public tether::testing::EngineFixture {
 protected:
  // The engine base is constructed before this body runs, so the canvas and panel are created with
  // an engine in place.
  UiTweensTest() : EngineFixture(0.1f) {
    canvas = platform::testing::MakeCanvas("Canvas");
    rt = platform::testing::MakeRect("Panel", canvas->transform(), Rect(0, 0, 100, 100));
  }
  Canvas* canvas;
  RectTransform* rt;
};

TEST_F(UiTweensTest, AnchorPosReachesItsEndAndAxesCombine) {
  DoAnchorPos(*rt, {100, 200}, 1.0f)->SetEase(Ease::Linear);
  Step(5);  // half way: it joins the first update after it was made
  EXPECT_NEAR(rt->anchoredPosition.x, 50, 1e-3f);
  EXPECT_NEAR(rt->anchoredPosition.y, 100, 1e-3f);
  Step(5);
  EXPECT_EQ(rt->anchoredPosition, Vector2(100, 200));
  Step();
  EXPECT_EQ(rt->anchoredPosition, Vector2(100, 200));

  // Each tween writes a single axis. X is done after 5 frames and Y after 10, so the later Y
  // writes must leave X at its end value.
  DoAnchorPosX(*rt, 0, 0.5f);
  DoAnchorPosY(*rt, 0, 1.0f);
  Step(20);
  EXPECT_EQ(rt->anchoredPosition, Vector2(0, 0));
}

TEST_F(UiTweensTest, TweensStopWithTheirObject) {
  auto* group = rt->gameObject().AddComponent<CanvasGroup>();
  DoAnchorPos(*rt, {100, 0}, 1.0f);
  DoFade(*group, 0, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(rt));
  EXPECT_TRUE(Tweens::IsTweening(group));
  Step(3);
  // Three of ten frames have run, so both tweens still have writes to come.
  DestroyImmediate(&rt->gameObject());
  Step(20);  // ASan would catch a write into the destroyed component
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace platform
