/*
 * Checks which pointer sequences make a button click. Tests queue touch or mouse events, and Step
 * lets the engine process them against the buttons on the canvas; listeners added in MakeButton
 * write the button's name into clicks, which is then compared. A click needs the press and the
 * release to land on the same usable button, so the tests change position, finger, state or
 * hierarchy between the two. The last test builds its menu from JSON content instead and checks a
 * click that acts on another component.
 */
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/support/scene_test_context.h"

namespace platform {
namespace {

using platform::testing::MakeCanvas;
using platform::testing::MakeImage;

// Two buttons side by side; every click is counted.
class ButtonTest : public ::testing::Test, public tether::testing::SceneTestContext {
 protected:
  // Left covers x 100 to 300 and Right x 600 to 800, both y 100 to 200, which leaves a gap and a
  // large empty area for misses.
  ButtonTest() : SceneTestContext({RegisterUiTypes}) {
    Screen::SetSize(1000, 2000);
    canvas = MakeCanvas("Canvas");
    left = MakeButton("Left", Rect(100, 100, 200, 100));
    right = MakeButton("Right", Rect(600, 100, 200, 100));
  }
  // The Button sits on the same object as an Image, which is the graphic the pointer hits.
  Button* MakeButton(const std::string& name, Rect area) {
    Image* img = MakeImage(name, canvas->transform(), area);
    auto* b = img->gameObject().AddComponent<Button>();
    // The name is copied into the listener because the listener outlives this call; clicks is
    // reached through the fixture.
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  InputSystem& input() { return Input::System(); }
  // Press and release go through in separate frames. Tests that need something to happen in
  // between queue the two events themselves.
  void Tap(int finger, Vector2 down, Vector2 up) {
    input().Enqueue(TouchEvent(finger, TouchPhase::Began, down));
    Step();
    input().Enqueue(TouchEvent(finger, TouchPhase::Ended, up));
    Step();
  }

  // The scene owns these objects. Destroying the canvas destroys both buttons too, so a test that
  // does so must rebuild what it goes on using.
  Canvas* canvas;
  Button* left;
  Button* right;
  std::vector<std::string> clicks;
  const Vector2 onLeft{150, 150}, alsoOnLeft{290, 190}, onRight{700, 150}, nowhere{500, 1500};
};

TEST_F(ButtonTest, PressAndReleaseOnTheSameButtonClicks) {
  // The two points differ but both lie on Left: a click depends on the button under the release,
  // not on the exact point.
  Tap(0, onLeft, alsoOnLeft);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Left"}));
  clicks.clear();
  Tap(0, onLeft, onRight);  // released on another button
  Tap(0, onLeft, nowhere);  // released off any button
  Tap(0, nowhere, onLeft);  // pressed off, released on
  EXPECT_TRUE(clicks.empty());

  // A finger wandering off and back still clicks; a cancelled touch never does.
  input().Enqueue(TouchEvent(1, TouchPhase::Began, onRight));
  Step();
  input().Enqueue(TouchEvent(1, TouchPhase::Moved, nowhere));
  Step();
  input().Enqueue(TouchEvent(1, TouchPhase::Ended, onRight));
  Step();
  input().Enqueue(TouchEvent(2, TouchPhase::Began, onRight));
  Step();
  input().Enqueue(TouchEvent(2, TouchPhase::Canceled, onRight));
  Step();
  // The one click is finger 1's. Finger 2 was also over Right when its touch was cancelled, so
  // position alone does not make a click.
  EXPECT_EQ(clicks, (std::vector<std::string>{"Right"}));
}

TEST_F(ButtonTest, TwoFingersClickTwoButtonsIndependently) {
  // The ids 3 and 8 are neither consecutive nor in release order, so presses have to be remembered
  // by finger id.
  input().Enqueue(TouchEvent(3, TouchPhase::Began, onLeft));
  input().Enqueue(TouchEvent(8, TouchPhase::Began, onRight));
  Step();
  input().Enqueue(TouchEvent(8, TouchPhase::Ended, onRight));
  Step();
  input().Enqueue(TouchEvent(3, TouchPhase::Ended, onRight));  // finger 3 pressed Left
  Step();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Right"}));
}

TEST_F(ButtonTest, NonInteractableOrCoveredButtonsDoNotClick) {
  struct Case {
    const char* name;
    std::function<void()> before;           // before the press
    // The default does nothing, for cases that are set up before the press. Cases that use it
    // start with a valid press, so the button must be checked again at release.
    std::function<void()> between = [] {};  // between press and release
  };
  // The lambdas capture the fixture, not the current pointers. They read left and canvas when
  // called, so they act on the objects rebuilt for their case.
  const std::vector<Case> cases = {
      {"button not interactable", [&] { left->interactable = false; }},
      {"button component disabled", [&] { left->SetEnabled(false); }},
      {"group above not interactable",
       [&] { canvas->gameObject().AddComponent<CanvasGroup>()->interactable = false; }},
      {"group above lets pointers through",
       [&] { canvas->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
      {"a later sibling covers it", [&] { MakeImage("Cover", canvas->transform(), Rect(0, 0, 1000, 1000)); }},
      {"made non-interactable between press and release", [] {}, [&] { left->interactable = false; }},
      {"deactivated between press and release", [] {}, [&] { left->gameObject().SetActive(false); }},
      {"covered between press and release", [] {},
       [&] { MakeImage("Cover", canvas->transform(), Rect(0, 0, 1000, 1000)); }},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Rebuilding the canvas keeps one case's cover, group or disabled button from blocking the
    // next one and hiding a failure.
    DestroyImmediate(&canvas->gameObject());
    canvas = MakeCanvas("Canvas");
    left = MakeButton("Left", Rect(100, 100, 200, 100));
    clicks.clear();
    tc.before();
    input().Enqueue(TouchEvent(0, TouchPhase::Began, onLeft));
    Step();
    tc.between();
    input().Enqueue(TouchEvent(0, TouchPhase::Ended, onLeft));
    Step();
    EXPECT_TRUE(clicks.empty());
  }
  // Sanity: the same steps click a plain button.
  DestroyImmediate(&canvas->gameObject());
  canvas = MakeCanvas("Canvas");
  left = MakeButton("Left", Rect(100, 100, 200, 100));
  Tap(0, onLeft, onLeft);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Left"}));
}

TEST_F(ButtonTest, ClickOnAChildGraphicReachesTheButton) {
  // The rect is relative to Left, so the icon covers 110 to 130 on both axes of the screen, and
  // (115, 115) hits it.
  Image* icon = MakeImage("Icon", left->transform(), Rect(10, 10, 20, 20));
  icon->raycastTarget = true;
  Tap(0, {115, 115}, {115, 115});
  // A graphic that is not a raycast target on the button makes no difference either way.
  left->GetComponent<Image>()->raycastTarget = false;
  // The icon still takes the hit and passes the click up to the button, though the button's own
  // image no longer does.
  Tap(0, {115, 115}, {115, 115});
  // This is (250, 150): on Left but outside the icon, so nothing receives the press and the total
  // stays at two clicks.
  Tap(0, onLeft + Vector2(100, 0), onLeft + Vector2(100, 0));  // on the button's own image, now not a target
  EXPECT_EQ(clicks, (std::vector<std::string>{"Left", "Left"}));
}

TEST_F(ButtonTest, MouseClicksOnceWhetherOrNotItActsAsTouch) {
  // When the mouse also acts as a touch, one press could be counted twice, as mouse and as touch.
  // The exact list at the end of the loop catches that.
  for (bool asTouch : {false, true}) {
    SCOPED_TRACE(asTouch);
    clicks.clear();
    input().SetMouseAsTouch(asTouch);
    input().Enqueue(MouseButtonEvent(0, true, onRight));
    Step();
    input().Enqueue(MouseButtonEvent(0, false, onRight));
    Step(2);
    input().Enqueue(MouseButtonEvent(1, true, onLeft));  // other buttons never click
    input().Enqueue(MouseButtonEvent(1, false, onLeft));
    // Press and release within one frame.
    input().Enqueue(MouseButtonEvent(0, true, onLeft));
    // Both events arrive before a Step, so a press must not be lost because its release is already
    // there.
    input().Enqueue(MouseButtonEvent(0, false, onLeft));
    Step(2);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Left"}));
  }
}

TEST_F(ButtonTest, ClickHandlersMayDestroyTheUi) {
  // Left tears the whole menu down at once; Right, released in the same frame, is gone by then.
  left->onClick.AddListener([this] { DestroyImmediate(&canvas->gameObject()); });
  // Runs after the listener that destroys the canvas. It shows that a click in progress still
  // calls its remaining listeners although the button is gone.
  left->onClick.AddListener([this] { clicks.push_back("after"); });
  input().Enqueue(TouchEvent(0, TouchPhase::Began, onLeft));
  input().Enqueue(TouchEvent(1, TouchPhase::Began, onRight));
  Step();
  // Queued before finger 0's release, yet finger 0 is handled first. By the time finger 1 is
  // looked at, Right no longer exists and must not click.
  input().Enqueue(TouchEvent(1, TouchPhase::Ended, onRight));
  input().Enqueue(TouchEvent(0, TouchPhase::Ended, onLeft));
  Step(2);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Left", "after"}));  // touch 0 is first in the list
  EXPECT_EQ(engine().Find("Canvas"), nullptr);
}

TEST_F(ButtonTest, ContentWiredClickCallsAnotherComponent) {
  DestroyImmediate(&canvas->gameObject());
  // The 1000 x 2000 screen is twice the 500 x 1000 reference, so the scale is 2 and Play's rect of
  // (10, 10, 100, 50) becomes (20, 20, 200, 100).
  GameObject* root = Spawn(R"({"objects": [{"name": "Menu", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 2},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [500, 1000]}],
      "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [10, 10], "sizeDelta": [100, 50]},
          {"type": "Image", "color": [1, 0, 0, 1], "sprite": "ui/play", "spriteSize": [64, 64],
           "imageType": "Filled",
           "fillAmount": 0.5},
          {"type": "Button", "onClick": [{"target": "Menu/Other", "operation": "SetInteractable",
                                          "argument": false}]}]},
        {"name": "Other", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
        {"name": "Label", "components": [{"type": "RectTransform"},
          {"type": "Text", "text": "Play", "fontSize": 40, "alignment": "MiddleCenter", "raycastTarget": false}]},
        {"name": "Fade", "components": [{"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": false},
          {"type": "AspectRatioFitter", "aspectMode": "FitInParent", "aspectRatio": 2}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]}]})");
  ASSERT_NE(root, nullptr);
  auto* play = engine().Find("Menu/Play")->GetComponent<Button>();
  auto* other = engine().Find("Menu/Other")->GetComponent<Button>();
  auto* image = play->GetComponent<Image>();
  EXPECT_EQ(image->type, Image::Type::Filled);
  EXPECT_EQ(image->spriteSize, Vector2(64, 64));
  EXPECT_EQ(image->color, Color(1, 0, 0, 1));
  EXPECT_EQ(play->GetComponent<RectTransform>()->ScreenRect(), Rect(20, 20, 200, 100));  // scale 2
  EXPECT_EQ(engine().Find("Menu/Label")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);

  // Inside Play's scaled rect, x 20 to 220 and y 20 to 120.
  input().Enqueue(TouchEvent(0, TouchPhase::Began, {50, 50}));
  Step();
  input().Enqueue(TouchEvent(0, TouchPhase::Ended, {50, 50}));
  Step();
  // Other was not touched; it changed through Play's onClick entry, which names its target by path
  // and passes false.
  EXPECT_FALSE(other->interactable);
}

}  // namespace
}  // namespace platform
