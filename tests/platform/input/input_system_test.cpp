/*
 * Feeds synthetic touch, mouse, key, scroll and quit events to the input system and checks what
 * game code would read. Events wait in a queue until an engine step applies them, so the tests
 * send, step and then read through the static Input calls. Phases, down and up flags and deltas
 * describe a single frame, while held keys, the mouse position and the quit request persist. Later
 * tests feed the queue from a scripted source and check that key names convert both ways.
 */
#include "platform/input/input_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

// GoogleTest builds a new fixture object for each test, so the EngineFixture base gives each one
// its own engine, and no held key or touch leaks into the next test.
class InputSystemTest : public ::testing::Test, public tether::testing::EngineFixture {
 protected:
  InputSystem& input() { return engine().Service<InputSystem>(); }
  // Only queues the event; its effect is read after the next Step.
  void Send(const InputEvent& e) { input().Enqueue(e); }
};

// One step of a finger script: events sent before the frame, and what the finger reads after it.
struct TouchFrame {
  // May be empty, which makes a frame without input.
  std::vector<InputEvent> events;
  // Counts the whole touch list, not just the scripted finger. With zero, the phase, position and
  // delta below are not compared.
  int expectedCount;
  TouchPhase phase;
  Vector2 position;
  // Movement since the previous frame, so it is zero in the frame where the touch begins.
  Vector2 delta;
};

// Plays one list entry per engine step. As a free function it cannot call the fixture's protected
// Send, so it reaches the queue through Engine::Get(), which must be the engine that t steps.
void RunTouchScript(InputSystemTest& t, const std::vector<TouchFrame>& frames, int finger) {
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    for (const InputEvent& e : frames[i].events) Engine::Get().Service<InputSystem>().Enqueue(e);
    t.Step();
    // A failed ASSERT returns from this helper only; the calling test carries on after it.
    ASSERT_EQ(Input::TouchCount(), frames[i].expectedCount);
    if (frames[i].expectedCount == 0) continue;
    // Looks up by finger id, so the position in the touch list does not matter here.
    const Touch* touch = Input::System().FindTouch(finger);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->phase, frames[i].phase);
    EXPECT_EQ(touch->position, frames[i].position);
    EXPECT_EQ(touch->deltaPosition, frames[i].delta);
  }
}

// Plays the life of finger 3 twice, once per way of ending. The last frame empties the list, so
// the second pass can begin the same finger again. Deltas compare frame ends: two moves from (15,
// 22) through (16, 22) to (18, 25) give (3, 3). The ending event may move the finger as well, here
// from x 18 to 19.
TEST_F(InputSystemTest, TouchPhaseCycleEndedAndCanceled) {
  for (TouchPhase end : {TouchPhase::Ended, TouchPhase::Canceled}) {
    SCOPED_TRACE(static_cast<int>(end));
    RunTouchScript(
        *this,
        {
            {{TouchEvent(3, TouchPhase::Began, {10, 20})}, 1, TouchPhase::Began, {10, 20}, {0, 0}},
            {{TouchEvent(3, TouchPhase::Moved, {15, 22})}, 1, TouchPhase::Moved, {15, 22}, {5, 2}},
            {{}, 1, TouchPhase::Stationary, {15, 22}, {0, 0}},
            // Two moves in one frame add up.
            {{TouchEvent(3, TouchPhase::Moved, {16, 22}), TouchEvent(3, TouchPhase::Moved, {18, 25})},
             1,
             TouchPhase::Moved,
             {18, 25},
             {3, 3}},
            // Moving away and back within one frame is no move.
            {{TouchEvent(3, TouchPhase::Moved, {30, 30}), TouchEvent(3, TouchPhase::Moved, {18, 25})},
             1,
             TouchPhase::Stationary,
             {18, 25},
             {0, 0}},
            {{TouchEvent(3, end, {19, 25})}, 1, end, {19, 25}, {1, 0}},
            {{}, 0, end, {}, {}},
        },
        3);
  }
}

// Touches are listed in the order they began, not by id, so finger 7 stays ahead of finger 2.
TEST_F(InputSystemTest, TwoFingersKeepListOrderAndEndedIsListedOneFrame) {
  Send(TouchEvent(7, TouchPhase::Began, {100, 100}));
  Step();
  Send(TouchEvent(2, TouchPhase::Began, {500, 500}));
  Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

  // Sent in the opposite order to the list, which must not reorder it.
  Send(TouchEvent(2, TouchPhase::Moved, {510, 490}));
  Send(TouchEvent(7, TouchPhase::Ended, {100, 100}));
  Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(10, -10));

  // The ended touch leaves the list one frame later and finger 2 moves down to index 0. An index
  // therefore does not identify a finger across frames; fingerId does.
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

// A touch shows one phase per frame, so events that would hide a phase wait for later frames.
// Finger 0 reads Began at (5, 5), then Ended at (6, 5), then Began at (50, 50), over three steps.
// Finger 1 begins in the first of them although its event was queued last.
TEST_F(InputSystemTest, TapWithinOneFrameReadsBeganThenEnded) {
  Send(TouchEvent(0, TouchPhase::Began, {5, 5}));
  Send(TouchEvent(0, TouchPhase::Ended, {6, 5}));
  Send(TouchEvent(0, TouchPhase::Began, {50, 50}));  // a second tap, same finger, same frame
  Send(TouchEvent(1, TouchPhase::Began, {9, 9}));    // other fingers are not held back
  Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(5, 5));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Step();
  ASSERT_NE(input().FindTouch(0), nullptr);
  EXPECT_EQ(input().FindTouch(0)->phase, TouchPhase::Ended);
  EXPECT_EQ(input().FindTouch(0)->position, Vector2(6, 5));
  Step();
  ASSERT_NE(input().FindTouch(0), nullptr);
  EXPECT_EQ(input().FindTouch(0)->phase, TouchPhase::Began);
  EXPECT_EQ(input().FindTouch(0)->position, Vector2(50, 50));
  // The held-back events are used up by the third step.
  EXPECT_EQ(input().QueuedCount(), 0u);
}

TEST_F(InputSystemTest, OddTouchEventsAreHandledSafely) {
  Send(TouchEvent(4, TouchPhase::Ended, {1, 1}));  // never began: ignored
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  Send(TouchEvent(4, TouchPhase::Moved, {2, 2}));  // its start was missed: starts now
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Send(TouchEvent(4, TouchPhase::Began, {3, 3}));  // a second start without an end: follows the finger
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(3, 3));
  Send(TouchEvent(4, TouchPhase::Ended, {3, 3}));
  // A Began after the end would wait for the next frame, but a Moved does not. It neither shifts
  // the ended touch from (3, 3) nor starts a new one in the following step.
  Send(TouchEvent(4, TouchPhase::Moved, {8, 8}));  // after its end: dropped
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(3, 3));
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  // An index past the end gives a placeholder touch with id -1 instead of failing.
  Touch none = Input::GetTouch(5);
  EXPECT_EQ(none.fingerId, -1);
  EXPECT_EQ(none.phase, TouchPhase::Canceled);
}

TEST_F(InputSystemTest, MouseActsAsTouchZeroWhenEnabled) {
  Send(MouseButtonEvent(0, true, {40, 60}));
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);  // off by default
  // Releases the button before the switch, so that no press is held when mouse touches are turned
  // on.
  Send(MouseButtonEvent(0, false, {40, 60}));
  Step();

  input().SetMouseAsTouch(true);
  Send(MouseMoveEvent({10, 10}));  // hovering is no touch
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);

  // Only button 0 makes a touch: pressing button 1 leaves it Stationary. The release carries its
  // own position, so Ended reports a delta of 47 - 45 = 2.
  RunTouchScript(*this,
                 {
                     {{MouseButtonEvent(0, true, {40, 60})}, 1, TouchPhase::Began, {40, 60}, {0, 0}},
                     {{MouseMoveEvent({45, 58})}, 1, TouchPhase::Moved, {45, 58}, {5, -2}},
                     {{}, 1, TouchPhase::Stationary, {45, 58}, {0, 0}},
                     {{MouseButtonEvent(1, true, {45, 58})}, 1, TouchPhase::Stationary, {45, 58}, {0, 0}},
                     {{MouseButtonEvent(0, false, {47, 58})}, 1, TouchPhase::Ended, {47, 58}, {2, 0}},
                     {{MouseMoveEvent({80, 80})}, 0, TouchPhase::Ended, {}, {}},
                     // A click inside one frame still shows both phases.
                     {{MouseButtonEvent(0, true, {1, 2}), MouseButtonEvent(0, false, {1, 2})},
                      1,
                      TouchPhase::Began,
                      {1, 2},
                      {0, 0}},
                     {{}, 1, TouchPhase::Ended, {1, 2}, {0, 0}},
                 },
                 InputSystem::kMouseFingerId);
  // Button 1 was pressed in the script and not released, so button state is kept alongside the
  // emulated touch.
  EXPECT_TRUE(Input::GetMouseButton(1));

  // Switching off mid-press cancels the touch.
  Send(MouseButtonEvent(0, true, {5, 5}));
  Step();
  input().SetMouseAsTouch(false);
  // The cancellation shows up at the next step and, like an end, is listed for one frame.
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  // Only the touch was canceled. No release event was sent, so the button itself is still held.
  EXPECT_TRUE(Input::GetMouseButton(0));
}

// Held state lasts from the press to the release event, while the down and up flags are true only
// in the frame that applied the change.
TEST_F(InputSystemTest, KeysAndButtonsReadPressedAndReleasedForOneFrame) {
  Send(KeyEvent(KeyCode::Space, true));
  Send(MouseButtonEvent(1, true, {0, 0}));
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));

  Send(KeyEvent(KeyCode::Space, true));  // key repeat: still held, no second press
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));

  Send(KeyEvent(KeyCode::Space, false));
  Send(MouseButtonEvent(1, false, {0, 0}));
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetMouseButtonUp(1));

  // Down and up within one frame: both flags, not held.
  Send(KeyEvent(KeyCode::F3, true));
  Send(KeyEvent(KeyCode::F3, false));
  Send(KeyEvent(KeyCode::Escape, false));  // never down: nothing
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F3));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::F3));
  EXPECT_FALSE(Input::GetKey(KeyCode::F3));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

  // Out-of-range buttons and keys read false and do not crash.
  Send(MouseButtonEvent(7, true, {0, 0}));
  // The code is out of range both when sent and when read back below.
  Send(KeyEvent(static_cast<KeyCode>(999), true));
  Step();
  EXPECT_FALSE(Input::GetMouseButton(7));
  EXPECT_FALSE(Input::GetMouseButton(-1));
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(999)));
  EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

// The first step sets the starting point (100, 100). Two moves then end at (120, 90), so the delta
// is (20, -10), and scrolls of 1 and 2 add up to 3.
TEST_F(InputSystemTest, MouseDeltaAndScrollAreThisFramesOnly) {
  Send(MouseMoveEvent({100, 100}));
  Step();
  Send(MouseMoveEvent({110, 95}));
  Send(MouseMoveEvent({120, 90}));
  Send(ScrollEvent({0, 1}));
  Send(ScrollEvent({0, 2}));
  Step();
  EXPECT_EQ(Input::MousePosition(), Vector2(120, 90));
  EXPECT_EQ(Input::MouseDelta(), Vector2(20, -10));
  EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 3));
  // The position does not change, so the delta of (4, 4) must come from the event's own motion
  // value.
  Send(MouseMotionEvent({120, 90}, {4, 4}));  // locked cursor: relative motion, same position
  Step();
  EXPECT_EQ(Input::MouseDelta(), Vector2(4, 4));
  EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 0));
  Step();
  EXPECT_EQ(Input::MouseDelta(), Vector2(0, 0));
  EXPECT_EQ(Input::MousePosition(), Vector2(120, 90));
}

// A quit request is not a per-frame flag: it survives further steps until ClearQuitRequest, which
// works at once without a step.
TEST_F(InputSystemTest, QuitStaysRequestedAndReleaseAllLetsGo) {
  Send(TouchEvent(1, TouchPhase::Began, {1, 1}));
  Send(KeyEvent(KeyCode::W, true));
  Send(MouseButtonEvent(0, true, {1, 1}));
  Send(QuitEvent());
  Step();
  EXPECT_TRUE(Input::QuitRequested());
  Step();
  EXPECT_TRUE(Input::QuitRequested());
  input().ClearQuitRequest();
  EXPECT_FALSE(Input::QuitRequested());

  // Releases everything held without any release events. The next step reports up flags for the
  // key and button, but Canceled rather than Ended for the touch.
  input().ReleaseAll();
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

// Records what game code sees in Update, so the test checks the frame an event lands in.
class InputProbe : public Component {
 public:
  std::vector<uint64_t> framesWithKeyDown;
  std::vector<uint64_t> framesWithTouchBegan;
  // Runs inside the frame, so it sees an event only if input was applied before components update.
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Return)) framesWithKeyDown.push_back(Time::FrameCount());
    for (const Touch& t : Input::Touches())
      if (t.phase == TouchPhase::Began) framesWithTouchBegan.push_back(Time::FrameCount());
  }
};

// Eight steps cover frames 1 to 8. The release at frame 4 lets the press at 6 count as a new one.
// The tap's Began lands in frame 6 alone, although its Ended is queued for the same frame.
TEST_F(InputSystemTest, SourceEventsLandExactlyOnTheirFrame) {
  ScriptedInputSource script;
  script.At(3, KeyEvent(KeyCode::Return, true))
      .At(4, KeyEvent(KeyCode::Return, false))
      .At(6, KeyEvent(KeyCode::Return, true))
      .At(6, TouchEvent(0, TouchPhase::Began, {1, 1}))
      .At(6, TouchEvent(0, TouchPhase::Ended, {1, 1}));
  input().AddSource(&script);
  auto* probe = GameObject::Create("Probe")->AddComponent<InputProbe>();
  Step(8);
  EXPECT_EQ(probe->framesWithKeyDown, (std::vector<uint64_t>{3, 6}));
  EXPECT_EQ(probe->framesWithTouchBegan, (std::vector<uint64_t>{6}));
  EXPECT_EQ(script.LastFrame(), 6u);
  input().RemoveSource(&script);
  // Frame 9 is the first of the two extra steps, so a source still being polled would release the
  // key there.
  script.At(9, KeyEvent(KeyCode::Return, false));
  Step(2);
  EXPECT_TRUE(Input::GetKey(KeyCode::Return));  // removed sources are not polled
}

// Names must be unique for this to hold: if two keys shared one, the lookup could return only one
// of them.
TEST(KeyCodeTest, NamesRoundTrip) {
  for (int i = 0; i < kKeyCodeCount; ++i) {
    const auto k = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
  }
  EXPECT_EQ(KeyCodeFromName("LeftShift"), KeyCode::LeftShift);
  EXPECT_EQ(KeyCodeFromName("Alpha7"), KeyCode::Alpha7);
  EXPECT_EQ(KeyCodeFromName("F12"), KeyCode::F12);
  EXPECT_EQ(KeyCodeFromName("Q"), KeyCode::Q);
  // Lookup is case-sensitive, and a name that matches no key gives None.
  EXPECT_EQ(KeyCodeFromName("leftshift"), KeyCode::None);
  EXPECT_EQ(KeyCodeFromName(""), KeyCode::None);
  // Values below the range, and the Count marker itself, are named None too.
  EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(-3)), "None");
  EXPECT_EQ(KeyCodeName(KeyCode::Count), "None");
}

}  // namespace
}  // namespace platform
