/*
 * Checks how a window appears, closes and is destroyed, by opening real windows from JSON
 * templates and stepping frames by hand. Open registers a template and asks WindowsManager for an
 * instance; the tests then read alpha and position from the window's components after chosen
 * stretches of time. A Ref taken before closing tells whether the window still exists, since the
 * raw pointer is stale after destruction. The RunFor lengths are picked to land inside or just
 * past a transition, so they have to change together with the animation times.
 */
#include "toolkit/windows/window_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/scene_test_context.h"
#include "tests/toolkit/windows/window_test_support.h"
#include "toolkit/windows/windows_manager.h"

namespace toolkit::windows {
namespace {

using platform::Ref;
using platform::Vector2;
using namespace toolkit::windows::testing;

struct WindowControllerTest : ::testing::Test {
  tether::testing::SceneTestContext ctx{{&RegisterTestTypes}};
  // The template has to be registered before Create looks it up by name. The scene owns the
  // returned window, so a test must not use the pointer after the window is destroyed.
  SimpleWindow* Open(const std::string& name, const WindowSetup& setup) {
    AddWindowTemplate(name, setup);
    return WindowsManager::Create<SimpleWindow>(name);
  }
  static float Alpha(WindowController* w) { return w->canvasGroup->alpha; }
  static Vector2 Position(WindowController* w) { return w->rectTransform->anchoredPosition; }
};

// Show and hide run on real time: they finish at a time scale of 0.5 within their own duration, while the
// destruction waits the same duration on game time, i.e. twice as long in real time. Each type is given as
// both transitions, so that a None second does not reset the alpha.
TEST_F(WindowControllerTest, TransitionsRunOnRealTimeAndDestructionWaitsOnGameTime) {
  // The "From" values are read straight after opening, alphaShown once the opening has run, and
  // hiddenAt and alphaHidden once the closing has run but before the destruction.
  struct Case {
    const char* type;
    Vector2 shownFrom;
    Vector2 hiddenAt;
    float alphaShownFrom, alphaShown, alphaHidden;
  };
  // The panel is 400 x 300; the template's alpha is 0.5 and its position (7, 9).
  const Vector2 still(7, 9);
  const Case cases[] = {
      {"None", still, still, 1, 1, 0},
      {"Fade", still, still, 0, 1, 0},
      {"TransitionBottom", {0, -300}, {0, 300}, 0.5f, 0.5f, 0.5f},  // comes from below, leaves upward
      {"TransitionTop", {0, 300}, {0, 300}, 0.5f, 0.5f, 0.5f},
      {"TransitionLeft", {-400, 0}, {-400, 0}, 0.5f, 0.5f, 0.5f},
      {"TransitionRight", {400, 0}, {400, 0}, 0.5f, 0.5f, 0.5f},
  };
  platform::Time::SetTimeScale(0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SimpleWindow* w = Open(std::string("W") + c.type, {.animationTime = 0.5f,
                                                       .transition1 = c.type,
                                                       .transition2 = c.type,
                                                       .alpha = 0.5f,
                                                       .anchoredPosition = "[7, 9]"});
    ASSERT_NE(w, nullptr);
    Ref<SimpleWindow> ref(w);
    // A slide ends at (0, 0) whatever position the template had, while None and Fade leave (7, 9)
    // alone.
    const bool slides = c.shownFrom != still;
    EXPECT_EQ(Position(w), c.shownFrom);
    EXPECT_EQ(Alpha(w), c.alphaShownFrom);
    EXPECT_TRUE(w->canvasGroup->interactable);
    EXPECT_TRUE(w->canvasGroup->blocksRaycasts);
    ctx.RunFor(0.55f);
    EXPECT_EQ(Position(w), slides ? Vector2(0, 0) : still);
    EXPECT_EQ(Alpha(w), c.alphaShown);

    w->CloseWindow();
    EXPECT_FALSE(w->canvasGroup->interactable);
    EXPECT_FALSE(w->canvasGroup->blocksRaycasts);
    // At a scale of 0.5 these 0.55 s are 0.275 s of game time, short of the 0.5 s wait; the next
    // 0.5 s bring it to 0.525 s.
    ctx.RunFor(0.55f);
    ASSERT_TRUE(ref) << "destroyed before its game-time wait";
    EXPECT_EQ(Position(w), c.hiddenAt);
    EXPECT_EQ(Alpha(w), c.alphaHidden);
    ctx.RunFor(0.5f);
    EXPECT_FALSE(ref);
  }
}

TEST_F(WindowControllerTest, SecondTransitionRunsAlongsideAndANoneSecondOverridesTheFadeAlpha) {
  SimpleWindow* both =
      Open("Both", {.animationTime = 0.5f, .transition1 = "Fade", .transition2 = "TransitionBottom"});
  EXPECT_EQ(Alpha(both), 0);
  EXPECT_EQ(Position(both), Vector2(0, -300));
  ctx.RunFor(0.25f);
  EXPECT_GT(Alpha(both), 0);
  EXPECT_LT(Alpha(both), 1);
  EXPECT_GT(Position(both).y, -300);
  EXPECT_LT(Position(both).y, 0);

  SimpleWindow* overridden =
      Open("Overridden", {.animationTime = 0.5f, .transition1 = "Fade", .transition2 = "None"});
  // Fade alone would start at 0; None, applied second, sets 1. Still reading 1 at half time shows
  // that no fade tween keeps writing the alpha.
  EXPECT_EQ(Alpha(overridden), 1);
  ctx.RunFor(0.25f);
  EXPECT_EQ(Alpha(overridden), 1);
}

TEST_F(WindowControllerTest, WithoutAnimationTimeTheTemplateLookStaysAndCloseDestroysAtOnce) {
  SimpleWindow* w = Open(
      "Instant",
      {.animationTime = 0, .transition1 = "TransitionLeft", .alpha = 0.25f, .anchoredPosition = "[5, 6]"});
  EXPECT_EQ(Alpha(w), 0.25f);
  EXPECT_EQ(Position(w), Vector2(5, 6));
  EXPECT_TRUE(w->canvasGroup->interactable);
  int closes = 0;
  w->onWindowClose.AddListener([&] { ++closes; });
  Ref<SimpleWindow> ref(w);
  w->CloseWindow();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(ref);  // deferred to the end of the frame
  ctx.Step();
  EXPECT_FALSE(ref);
}

TEST_F(WindowControllerTest, ASecondCloseWhileClosingChangesNothing) {
  SimpleWindow* w = Open("Twice", {.animationTime = 0.5f, .transition1 = "Fade"});
  ctx.RunFor(0.6f);
  int closes = 0;
  w->onWindowClose.AddListener([&] { ++closes; });
  Ref<SimpleWindow> ref(w);
  w->CloseWindow();
  ctx.RunFor(0.25f);
  const float fading = Alpha(w);
  EXPECT_LT(fading, 1);
  w->CloseWindow();
  // No frame passes between the repeated closes and the check, so the alpha must match exactly.
  WindowsManager::CloseAll();
  EXPECT_EQ(Alpha(w), fading);  // the fade is not restarted from 1
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(w->IsClosing());
  // 0.25 + 0.3 s is past the 0.5 s counted from the first close. Had the second close restarted
  // the wait, the window would live until 0.75 s.
  ctx.RunFor(0.3f);
  EXPECT_FALSE(ref);
}

TEST_F(WindowControllerTest, TransitionValueOutsideTheEnumerationDoesNothing) {
  // Content refuses such values; code can still set them.
  platform::GameObject* go =
      platform::GameObject::Create("Odd", WindowsManager::Instance()->windowsContainer.Get());
  go->AddComponent<platform::RectTransform>()->anchoredPosition = Vector2(7, 9);
  go->AddComponent<platform::CanvasGroup>()->alpha = 0.5f;
  auto* w = go->AddComponent<SimpleWindow>();
  w->transitionType1 = static_cast<TransitionType>(9);
  w->transitionType2 = static_cast<TransitionType>(-1);
  // Called by hand because this window was built in code and did not come from the manager.
  w->OpenWindow();
  EXPECT_EQ(Alpha(w), 0.5f);
  EXPECT_EQ(Position(w), Vector2(7, 9));
  ctx.RunFor(1.1f);
  EXPECT_EQ(Position(w), Vector2(7, 9));
  Ref<SimpleWindow> ref(w);
  w->CloseWindow();
  // With no transition to play, closing must still end in destruction.
  ctx.RunFor(1.1f);
  EXPECT_FALSE(ref);
}

TEST_F(WindowControllerTest, DestructionOfAnAlreadyDestroyedWindowIsHarmless) {
  SimpleWindow* w = Open("Gone", {.animationTime = 0.5f, .transition1 = "Fade"});
  Ref<SimpleWindow> ref(w);
  w->CloseWindow();
  platform::DestroyImmediate(&w->gameObject());
  // Runs past the 0.5 s at which the pending destruction falls due, with its target already gone.
  ctx.RunFor(0.6f);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace toolkit::windows
