// The polling toolkit: the mouse click cycle, the touch slot and the per-frame pointer delta.
#include <gtest/gtest.h>

#include <vector>

#include "game/input/delta_processor.h"
#include "game/input/mouse_input.h"
#include "game/input/touch_input.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "tests/game/input/input_test_support.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scene_test_context.h"

namespace game::input {
namespace {

using platform::InputEvent;
using platform::TouchPhase;
using platform::Vector2;

// Feed only queues an event; the next fx.Step() delivers it. Tests that use a MouseInput then call
// its Update by hand, once per frame, because it is a plain object that the engine does not drive.
class InputToolkitTest : public ::testing::Test {
 protected:
  void Feed(const InputEvent& e) { platform::Input::System().Enqueue(e); }
  tether::testing::EngineFixture fx;
};

TEST_F(InputToolkitTest, ClickCycleGoesDownHoldUpAndRestsAtUp) {
  MouseInput mouse;
  std::vector<ClickPhase> phases;
  // One update before anything is pressed keeps the initial idle.
  fx.Step();
  mouse.Update();
  phases.push_back(mouse.Info().phase);
  Feed(platform::MouseButtonEvent(0, true, {100, 200}));
  // One press event covers three updates: the first gives down, and the next two give hold because
  // the button is still pressed without any new event.
  for (int i = 0; i < 3; ++i) {
    fx.Step();
    mouse.Update();
    phases.push_back(mouse.Info().phase);
  }
  Feed(platform::MouseButtonEvent(0, false, {130, 200}));
  // The first update after the release gives up, and the second stays there instead of returning
  // to idle. Code that reads the phase must therefore not take up as a one-frame signal.
  for (int i = 0; i < 2; ++i) {
    fx.Step();
    mouse.Update();
    phases.push_back(mouse.Info().phase);
  }
  EXPECT_EQ(phases, (std::vector<ClickPhase>{ClickPhase::idle, ClickPhase::down, ClickPhase::hold,
                                             ClickPhase::hold, ClickPhase::up, ClickPhase::up}));
  // The start position stays at the press point even though the release came at x = 130.
  EXPECT_EQ(mouse.Info().startPos, Vector2(100, 200));
  // GetInput hands out the processor's own record.
  EXPECT_EQ(&mouse.GetInput(), &mouse.Info());
}

TEST_F(InputToolkitTest, ClickTracksPositionsAndWatchesOnlyItsButton) {
  MouseInput right;
  right.mouseButton = MouseButton::right;
  Feed(platform::MouseButtonEvent(0, true, {10, 10}));  // the left button is not watched
  fx.Step();
  right.Update();
  EXPECT_FALSE(right.HasInput());
  EXPECT_EQ(right.Info().phase, ClickPhase::idle);

  Feed(platform::MouseButtonEvent(1, true, {20, 30}));
  fx.Step();
  right.Update();
  EXPECT_EQ(right.Info().phase, ClickPhase::down);
  Feed(platform::MouseMoveEvent({26, 22}));
  fx.Step();
  right.Update();
  // prevPos takes over the position of the preceding update, so the delta is (26, 22) - (20, 30) =
  // (6, -8). Skipping an update would make it span more than one frame.
  EXPECT_EQ(right.Info().prevPos, Vector2(20, 30));
  EXPECT_EQ(right.Info().curPos, Vector2(26, 22));
  EXPECT_EQ(right.Info().DeltaPosition(), Vector2(6, -8));
  EXPECT_EQ(right.Info().startPos, Vector2(20, 30));
}

// fingerIndex is a place in the current touch list, not a finger id: finger 7 fills slot 0 and
// finger 8 slot 1. A slot has input once the list is long enough, so slot 1 stays empty with a
// single touch.
TEST_F(InputToolkitTest, TouchSlotReportsInputOnlyWhileThatManyTouchesAreDown) {
  TouchInput first, second, bad;
  second.fingerIndex = 1;
  bad.fingerIndex = -1;
  fx.Step();
  EXPECT_FALSE(first.HasInput());
  Feed(platform::TouchEvent(7, TouchPhase::Began, {50, 60}));
  fx.Step();
  EXPECT_TRUE(first.HasInput());
  EXPECT_FALSE(second.HasInput());
  EXPECT_FALSE(bad.HasInput());  // never reads the list at -1
  EXPECT_EQ(first.GetInput().fingerId, 7);
  Feed(platform::TouchEvent(8, TouchPhase::Began, {70, 80}));
  fx.Step();
  // An ASSERT, since the reads below need the slot to exist in the touch list.
  ASSERT_TRUE(second.HasInput());
  EXPECT_EQ(second.Touch().fingerId, 8);
  EXPECT_EQ(second.Touch().position, Vector2(70, 80));
}

TEST_F(InputToolkitTest, DeltaPrefersTheTouchAndFallsBackToTheMouse) {
  platform::GameObject* go = platform::GameObject::Create("Delta");
  auto* delta = go->AddComponent<DeltaProcessor>();
  delta->touchCoefficients = {2, 3};
  delta->mouseCoefficients = {10, 100};

  // Mouse and touch are both held from the start so that the choice between them is tested. This
  // first frame only sets the positions that the next frame's deltas are measured from.
  Feed(platform::MouseButtonEvent(0, true, {100, 100}));
  Feed(platform::TouchEvent(1, TouchPhase::Began, {10, 10}));
  fx.Step();
  Feed(platform::MouseMoveEvent({104, 101}));
  Feed(platform::TouchEvent(1, TouchPhase::Moved, {15, 12}));
  fx.Step();
  ASSERT_TRUE(delta->HasInput());
  // (5 * 2, 2 * 3) = (10, 6). The mouse moved by (4, 1) in the same frame and would have given
  // (40, 100), so the two sources cannot be confused.
  EXPECT_EQ(delta->GetInput(), Vector2(10, 6));  // the touch's (5, 2) scaled, not the mouse's

  Feed(platform::TouchEvent(1, TouchPhase::Ended, {15, 12}));
  fx.Step();
  fx.Step();  // the ended touch leaves the list
  Feed(platform::MouseMoveEvent({107, 103}));
  fx.Step();
  ASSERT_EQ(platform::Input::TouchCount(), 0);
  // The mouse goes from (104, 101) to (107, 103) while its button is still held: (3 * 10, 2 * 100)
  // = (30, 200). It takes over without a new press.
  EXPECT_EQ(delta->GetInput(), Vector2(30, 200));  // the mouse's (3, 2) scaled

  Feed(platform::MouseButtonEvent(0, false, {107, 103}));
  fx.Step();
  fx.Step();
  EXPECT_FALSE(delta->HasInput());
  // With neither source active the result is zero, so a caller may add it without asking HasInput
  // first.
  EXPECT_EQ(delta->GetInput(), Vector2::Zero());
}

TEST_F(InputToolkitTest, DeltaCanBeAFractionOfTheScreen) {
  platform::Screen::SetSize(1000, 2000);
  platform::GameObject* go = platform::GameObject::Create("Delta");
  auto* delta = go->AddComponent<DeltaProcessor>();
  delta->touchCoefficients = {1, 1};
  delta->normalizedToScreenSize = true;
  Feed(platform::TouchEvent(1, TouchPhase::Began, {10, 10}));
  fx.Step();
  Feed(platform::TouchEvent(1, TouchPhase::Moved, {110, 510}));
  fx.Step();
  // The touch moves by (100, 500) on a 1000 x 2000 screen, each axis divided by its own size: 100
  // / 1000 = 0.1 and 500 / 2000 = 0.25. Coefficients of 1 leave the fractions as they are.
  const Vector2 v = delta->GetInput();
  EXPECT_FLOAT_EQ(v.x, 0.1f);
  EXPECT_FLOAT_EQ(v.y, 0.25f);
}

TEST(DeltaProcessorContentTest, ProcessorsAreSetInLevelData) {
  // The component is named by a string in the level data, so its type has to be registered before
  // Spawn can build it.
  tether::testing::SceneTestContext ctx{{&testing::RegisterTestTypes}};
  platform::GameObject* go = ctx.Spawn(R"({"objects": [{"name": "Delta", "components": [
    {"type": "DeltaProcessor", "normalizedToScreenSize": true, "mouseCoefficients": [2, 3],
     "touchCoefficients": [4, 5], "mouseProcessor": {"mouseButton": "middle"}, "touchProcessor": {"fingerIndex": 1}}]}]})");
  ASSERT_NE(go, nullptr);
  auto* delta = go->GetComponent<DeltaProcessor>();
  EXPECT_TRUE(delta->normalizedToScreenSize);
  // Every number in the data differs, so swapped coefficient fields would show. The nested
  // processors are filled from their own objects, and the mouse button is read by its name.
  EXPECT_EQ(delta->mouseCoefficients, Vector2(2, 3));
  EXPECT_EQ(delta->touchCoefficients, Vector2(4, 5));
  EXPECT_EQ(delta->mouseProcessor.mouseButton, MouseButton::middle);
  EXPECT_EQ(delta->touchProcessor.fingerIndex, 1);
}

}  // namespace
}  // namespace game::input
