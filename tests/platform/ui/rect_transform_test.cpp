/*
 * Checks how anchors, pivot, offsets and scale turn a layout node into rectangles on screen, in
 * canvas units and relative to its own pivot. The tests build small canvases, set fields directly
 * and read the results back without an engine step, so the layout must follow its inputs at once.
 * Further tests cover the parts that feed into this calculation: the canvas scaler sets pixels per
 * canvas unit, the aspect fitter overrides a node's size, and images fit their drawing area inside
 * the node's rectangle.
 */
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ratio_fitter.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

using platform::testing::MakeCanvas;

// The tolerance absorbs float rounding from the scale factors and anchor fractions.
void ExpectRectNear(const Rect& a, const Rect& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.width, b.width, 1e-3f);
  EXPECT_NEAR(a.height, b.height, 1e-3f);
}

class RectTransformTest : public ::testing::Test, public tether::testing::EngineFixture {};

// One node directly under a canvas: the fields up to localScale are inputs, the last two are the
// rectangles expected from them.
struct LayoutCase {
  const char* name;
  Vector2 screen;
  float scale;  // canvas scale factor
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vector2 localScale;
  // In pixels from the bottom-left corner of the screen, with canvas scale and local scale
  // included.
  Rect expectedScreen;
  Rect expectedLocal;  // Rect(): relative to the pivot, canvas units
};

TEST_F(RectTransformTest, AnchorsPivotAndScaleFactorPlaceTheRectangle) {
  const Vector2 c{0.5f, 0.5f}, zero{0, 0}, one{1, 1};
  // Size is the anchor span times the parent's size plus sizeDelta: stretched with margins gives
  // 1000 - 20 = 980 by 2000 - 40 = 1960. At scale factor 2 the parent is 500 x 1000 units, so the
  // shifted node starts at 250 + 10 - 50 = 210 units, which is 420 pixels.
  const LayoutCase cases[] = {
      {"centred", {1000, 2000}, 1, c, c, c, zero, {100, 50}, one, {450, 975, 100, 50}, {-50, -25, 100, 50}},
      {"bottom-left corner",
       {1000, 2000},
       1,
       zero,
       zero,
       zero,
       {10, 20},
       {100, 50},
       one,
       {10, 20, 100, 50},
       {0, 0, 100, 50}},
      {"top-right corner inset",
       {1000, 2000},
       1,
       one,
       one,
       one,
       {-10, -10},
       {100, 50},
       one,
       {890, 1940, 100, 50},
       {-100, -50, 100, 50}},
      {"stretched with margins",
       {1000, 2000},
       1,
       zero,
       one,
       c,
       zero,
       {-20, -40},
       one,
       {10, 20, 980, 1960},
       {-490, -980, 980, 1960}},
      {"stretched, shifted",
       {1000, 2000},
       1,
       zero,
       one,
       c,
       {5, 0},
       {0, 0},
       one,
       {5, 0, 1000, 2000},
       {-500, -1000, 1000, 2000}},
      {"top bar",
       {1000, 2000},
       1,
       {0, 1},
       {1, 1},
       {0.5f, 1},
       zero,
       {0, 200},
       one,
       {0, 1800, 1000, 200},
       {-500, -200, 1000, 200}},
      {"pivot top-left at centre",
       {1000, 2000},
       1,
       c,
       c,
       {0, 1},
       zero,
       {100, 50},
       one,
       {500, 950, 100, 50},
       {0, -50, 100, 50}},
      {"scale factor 2",
       {1000, 2000},
       2,
       c,
       c,
       c,
       {10, 0},
       {100, 50},
       one,
       {420, 950, 200, 100},
       {-50, -25, 100, 50}},
      {"scale factor 2, stretched",
       {1000, 2000},
       2,
       zero,
       one,
       c,
       zero,
       {-20, 0},
       one,
       {20, 0, 960, 2000},
       {-240, -500, 480, 1000}},
      {"local scale about the pivot",
       {1000, 2000},
       1,
       c,
       c,
       zero,
       zero,
       {100, 50},
       {2, 3},
       {500, 1000, 200, 150},
       {0, 0, 100, 50}},
      {"landscape screen",
       {1920, 1080},
       1,
       {1, 0},
       {1, 0},
       {1, 0},
       zero,
       {300, 100},
       one,
       {1620, 0, 300, 100},
       {-300, 0, 300, 100}},
  };
  for (const LayoutCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    Screen::SetSize(static_cast<int>(tc.screen.x), static_cast<int>(tc.screen.y));
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->scaleFactor = tc.scale;
    auto* rt = GameObject::Create("Node", &canvas->transform())->AddComponent<RectTransform>();
    rt->anchorMin = tc.anchorMin;
    rt->anchorMax = tc.anchorMax;
    rt->pivot = tc.pivot;
    rt->anchoredPosition = tc.anchoredPosition;
    rt->sizeDelta = tc.sizeDelta;
    // Local scale enlarges the node on screen about its pivot but leaves Rect() alone: 100 x 50
    // scaled by (2, 3) covers 200 x 150 pixels and still reports 100 x 50.
    rt->transform().SetLocalScale({tc.localScale.x, tc.localScale.y, 1});
    ExpectRectNear(rt->ScreenRect(), tc.expectedScreen);
    ExpectRectNear(rt->Rect(), tc.expectedLocal);
    // Canvas units are pixels divided by the canvas scale, with local scale still included: 420
    // pixels at scale 2 is 210.
    const Rect canvasRect = rt->CanvasRect();
    ExpectRectNear(canvasRect, Rect(tc.expectedScreen.x / tc.scale, tc.expectedScreen.y / tc.scale,
                                    tc.expectedScreen.width / tc.scale, tc.expectedScreen.height / tc.scale));
    // One coordinate per corner is compared, which ties the four corners in turn to the left, top,
    // right and bottom edges.
    const auto corners = rt->WorldCorners();
    EXPECT_NEAR(corners[0].x, tc.expectedScreen.xMin(), 1e-3f);
    EXPECT_NEAR(corners[1].y, tc.expectedScreen.yMax(), 1e-3f);
    EXPECT_NEAR(corners[2].x, tc.expectedScreen.xMax(), 1e-3f);
    EXPECT_NEAR(corners[3].y, tc.expectedScreen.yMin(), 1e-3f);
    // Each case makes its own canvas, so the old one is removed before the screen size changes
    // again.
    DestroyImmediate(&canvas->gameObject());
  }
}

TEST_F(RectTransformTest, NestedRectanglesFollowTheParentChainAndTheScreen) {
  Screen::SetSize(1000, 2000);
  Canvas* canvas = MakeCanvas("Canvas");
  auto* panel = GameObject::Create("Panel", &canvas->transform())->AddComponent<RectTransform>();
  panel->anchorMin = Vector2::Zero();
  panel->anchorMax = Vector2::One();
  panel->sizeDelta = {-100, -100};
  // A plain object between two layout nodes passes its parent's rectangle through.
  GameObject* group = GameObject::Create("Group", &panel->transform());
  auto* badge = GameObject::Create("Badge", &group->transform())->AddComponent<RectTransform>();
  // All three sit at the bottom-right, which pins the badge's own corner to that corner of the
  // panel.
  badge->anchorMin = badge->anchorMax = badge->pivot = {1, 0};
  badge->sizeDelta = {200, 100};

  ExpectRectNear(panel->ScreenRect(), Rect(50, 50, 900, 1900));
  // The panel's right edge is at 950, so the 200 wide badge starts at 750.
  ExpectRectNear(badge->ScreenRect(), Rect(750, 50, 200, 100));
  // The lookup skips Group, which has no RectTransform, and finds the panel above it.
  EXPECT_EQ(badge->ParentRectTransform(), panel);
  EXPECT_EQ(badge->RootCanvas(), canvas);

  Screen::SetSize(600, 800);  // no stale layout after a screen change
  // The panel is now 500 x 700 with its right edge at 550, so the badge starts at 350.
  ExpectRectNear(badge->ScreenRect(), Rect(350, 50, 200, 100));
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});  // scales about the panel's centre
  // The panel shrinks to 250 x 350 about (300, 400), so its right edge is 300 + 125 and its bottom
  // 400 - 175. The badge inherits the scale and halves to 100 x 50.
  ExpectRectNear(badge->ScreenRect(), Rect(300 + 125 - 100, 400 - 175, 100, 50));
}

TEST_F(RectTransformTest, SettersKeepTheLayoutConsistent) {
  Screen::SetSize(1000, 2000);
  Canvas* canvas = MakeCanvas("Canvas");
  // The canvas is 500 x 1000 units on this screen, so values in units and in pixels differ by a
  // factor of two below.
  canvas->scaleFactor = 2;
  auto* rt = GameObject::Create("Bar", &canvas->transform())->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0.5f};
  rt->anchorMax = {1, 0.5f};
  rt->pivot = {0, 0.5f};

  // The anchors stretch across the full 500 units, so a width of 300 has to be stored as a
  // sizeDelta of -200. Vertically the anchors coincide, and the size is the delta itself.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 40);
  EXPECT_NEAR(rt->Size().x, 300, 1e-3f);
  EXPECT_NEAR(rt->Size().y, 40, 1e-3f);
  EXPECT_NEAR(rt->sizeDelta.x, 300 - 500, 1e-3f);

  // Positions are in pixels and refer to the pivot, here the middle of the left edge. The 300 x 40
  // bar covers 600 x 80 pixels, so its bottom is at 700 - 40 = 660.
  rt->SetPosition({100, 700});
  EXPECT_NEAR(rt->Position().x, 100, 1e-3f);
  EXPECT_NEAR(rt->Position().y, 700, 1e-3f);
  ExpectRectNear(rt->ScreenRect(), Rect(100, 660, 600, 80));

  Vector2 local;
  // The result is in canvas units from the pivot: (160 - 100) / 2 = 30.
  ASSERT_TRUE(rt->ScreenPointToLocalPoint({160, 700}, local));
  EXPECT_NEAR(local.x, 30, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);
  // The bar ends at x = 100 + 600 = 700, between the two tested points.
  EXPECT_TRUE(rt->ContainsScreenPoint({650, 700}));
  EXPECT_FALSE(rt->ContainsScreenPoint({750, 700}));

  // Offsets move single edges: pull the left edge in by 10, push the top up by 5 (canvas units).
  const Rect before = rt->CanvasRect();
  // Moving the left edge must leave the right edge in place, so x grows by 10 and the width
  // shrinks by 10.
  rt->SetOffsetMin(rt->OffsetMin() + Vector2(10, 0));
  rt->SetOffsetMax(rt->OffsetMax() + Vector2(0, 5));
  ExpectRectNear(rt->CanvasRect(), Rect(before.x + 10, before.y, before.width - 10, before.height + 5));

  // With zero x scale the whole width collapses onto one line, so a screen point has no unique
  // local point and the call reports failure.
  rt->transform().SetLocalScale({0, 1, 1});
  EXPECT_FALSE(rt->ScreenPointToLocalPoint({160, 700}, local));
}

TEST_F(RectTransformTest, CanvasRectAndLayoutNodeOfTheCanvasCoverTheScreen) {
  Screen::SetSize(1080, 1920);
  Canvas* canvas = MakeCanvas("Canvas");
  auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // Both axes give the same ratio, 1080 / 540 and 1920 / 960, so the result does not depend on how
  // the scaler weighs width against height.
  scaler->referenceResolution = {540, 960};
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
  EXPECT_EQ(canvas->PixelRect(), Rect(0, 0, 1080, 1920));
  EXPECT_EQ(canvas->Size(), Vector2(540, 960));
  auto* own = canvas->GetComponent<RectTransform>();
  own->anchoredPosition = {300, 300};  // the canvas's node is driven by the screen
  ExpectRectNear(own->ScreenRect(), Rect(0, 0, 1080, 1920));
  // The size is in canvas units around a centred pivot, so the rectangle starts at minus half of
  // 540 x 960.
  ExpectRectNear(own->Rect(), Rect(-270, -480, 540, 960));
  EXPECT_EQ(own->ParentRectTransform(), nullptr);

  // A nested canvas is laid out like any node and takes the root's scale.
  auto* nestedNode = GameObject::Create("Popup", &canvas->transform())->AddComponent<RectTransform>();
  nestedNode->sizeDelta = {100, 100};
  auto* nested = nestedNode->gameObject().AddComponent<Canvas>();
  EXPECT_FALSE(nested->IsRootCanvas());
  EXPECT_FLOAT_EQ(nested->ScaleFactor(), 2.0f);
  // The popup is centred on (540, 960), and its 100 units become 200 pixels under the root's
  // scale.
  ExpectRectNear(nestedNode->ScreenRect(), Rect(440, 860, 200, 200));
}

// match is a weight from 0 for width to 1 for height; the Expand and Shrink rows leave it at 0.
struct ScalerCase {
  Vector2 screen, reference;
  CanvasScaler::ScreenMatchMode mode;
  float match;
  float expected;
};

TEST_F(RectTransformTest, ScalerFactorTable) {
  using M = CanvasScaler::ScreenMatchMode;
  // A 2160 x 1920 screen against 1080 x 1920 has ratios 2 for width and 1 for height. Halfway
  // between them is the square root of 2, not 1.5, because the blend multiplies powers of the
  // ratios. Expand takes the smaller ratio and Shrink the larger.
  const ScalerCase cases[] = {
      {{1080, 1920}, {1080, 1920}, M::MatchWidthOrHeight, 0, 1},
      {{2160, 1920}, {1080, 1920}, M::MatchWidthOrHeight, 0, 2},
      {{2160, 1920}, {1080, 1920}, M::MatchWidthOrHeight, 1, 1},
      {{2160, 1920}, {1080, 1920}, M::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
      {{2160, 1920}, {1080, 1920}, M::MatchWidthOrHeight, 7, 1},  // clamped to 1
      {{1080, 2340}, {1080, 1920}, M::MatchWidthOrHeight, 1, 2340.0f / 1920.0f},
      {{2160, 1920}, {1080, 1920}, M::Expand, 0, 1},
      {{2160, 1920}, {1080, 1920}, M::Shrink, 0, 2},
  };
  Canvas* canvas = MakeCanvas("Canvas");
  auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // One scaler serves all cases, so a factor kept from the previous settings or screen size would
  // show up here.
  for (const ScalerCase& tc : cases) {
    Screen::SetSize(static_cast<int>(tc.screen.x), static_cast<int>(tc.screen.y));
    scaler->referenceResolution = tc.reference;
    scaler->screenMatchMode = tc.mode;
    scaler->matchWidthOrHeight = tc.match;
    EXPECT_NEAR(scaler->ScaleFactor(), tc.expected, 1e-5f)
        << tc.screen.x << "x" << tc.screen.y << " match " << tc.match;
    // The canvas must take its factor from the scaler on the same object.
    EXPECT_NEAR(canvas->ScaleFactor(), tc.expected, 1e-5f);
  }

  // Broken settings fall back to scale 1 with one log line, never a division by zero.
  Log::SetEcho(false);
  scaler->referenceResolution = {0, 1920};
  EXPECT_EQ(canvas->ScaleFactor(), 1.0f);
  EXPECT_EQ(canvas->ScaleFactor(), 1.0f);
  EXPECT_TRUE(Log::Contains("referenceResolution", LogLevel::Error));
  // This mode uses the scaler's own scaleFactor, so the reference width of zero no longer matters.
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 1.5f;
  EXPECT_EQ(canvas->ScaleFactor(), 1.5f);
  // Without an active scaler the canvas falls back to its own scaleFactor, and a negative one
  // there reads as 1.
  scaler->SetEnabled(false);
  canvas->scaleFactor = -3;
  EXPECT_EQ(canvas->ScaleFactor(), 1.0f);
}

TEST_F(RectTransformTest, AspectRatioFitterModes) {
  Screen::SetSize(1000, 2000);
  Canvas* canvas = MakeCanvas("Canvas");
  auto* rt = GameObject::Create("Photo", &canvas->transform())->AddComponent<RectTransform>();
  // The height of 999 matches none of the ratios, so it is clear which side the fitter has
  // replaced.
  rt->sizeDelta = {300, 999};
  auto* fitter = rt->gameObject().AddComponent<AspectRatioFitter>();
  fitter->aspectRatio = 1.5f;

  fitter->aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
  // The width of 300 is kept and the height becomes 300 / 1.5 = 200; the next mode keeps 999 and
  // derives a width of 999 * 1.5 = 1498.5.
  ExpectRectNear(rt->Rect(), Rect(-150, -100, 300, 200));
  fitter->aspectMode = AspectRatioFitter::AspectMode::HeightControlsWidth;
  ExpectRectNear(rt->Rect(), Rect(-1498.5f * 0.5f, -499.5f, 1498.5f, 999));
  fitter->aspectRatio = 1.0f;
  fitter->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
  // The largest square inside 1000 x 2000 has side 1000 and is centred, leaving 500 above and
  // below.
  ExpectRectNear(rt->ScreenRect(), Rect(0, 500, 1000, 1000));
  fitter->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
  // The smallest square that covers the parent has side 2000, so it sticks out by 500 on the left
  // and right.
  ExpectRectNear(rt->ScreenRect(), Rect(-500, 0, 2000, 2000));
  fitter->aspectRatio = std::nanf("");  // treated as 1, not propagated
  ExpectRectNear(rt->ScreenRect(), Rect(-500, 0, 2000, 2000));
  fitter->SetEnabled(false);
  // The fitter changes the computed rectangle without writing to sizeDelta, so disabling it brings
  // the authored size back.
  EXPECT_EQ(rt->sizeDelta, Vector2(300, 999));  // authored values untouched
  ExpectRectNear(rt->Rect(), Rect(-150, -499.5f, 300, 999));
}

TEST_F(RectTransformTest, ImageDrawRectAndNativeSize) {
  Screen::SetSize(1000, 2000);
  Canvas* canvas = MakeCanvas("Canvas");
  auto* img = platform::testing::MakeImage("Icon", canvas->transform(), Rect(0, 0, 400, 100));
  // The sprite's ratio is 2 to 1 and the node's 4 to 1, so keeping the ratio has to narrow the
  // drawing: at height 100 it is 200 wide.
  img->spriteSize = {64, 32};
  EXPECT_EQ(img->DrawRect(), Rect(0, 0, 400, 100));
  img->preserveAspect = true;
  EXPECT_EQ(img->DrawRect(), Rect(0, 0, 200, 100));  // pivot (0, 0): pinned to the left
  img->rectTransform()->pivot = {0.5f, 0.5f};
  // The spare 200 units of width are shared out by the pivot, so a centred pivot leaves 100 on
  // each side.
  EXPECT_EQ(img->DrawRect(), Rect(-100, -50, 200, 100));
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->Size(), Vector2(64, 32));
  // The field keeps whatever was assigned; the clamped accessor limits what a reader gets.
  img->fillAmount = 3;
  EXPECT_EQ(img->ClampedFillAmount(), 1.0f);
  // NaN fails every ordered comparison, so a clamp built only on comparisons could pass it on; the
  // expected result is an empty fill.
  img->fillAmount = std::nanf("");
  EXPECT_EQ(img->ClampedFillAmount(), 0.0f);
}

}  // namespace
}  // namespace platform
