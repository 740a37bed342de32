/*
 * Feeds hand-made SDL events through the bridge and checks what the input system reports.
 * Translate only queues input, and a Step of the engine makes it visible, so the tests feed, step
 * and then look. Window positions count from the top left in points, while the input system uses
 * logical pixels from the bottom left, here twice as many in each direction.
 */
#include "platform/render/gl/sdl_input_bridge.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input_system.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

class SdlInputBridgeTest : public ::testing::Test, public tether::testing::EngineFixture {
 protected:
  SdlInputBridgeTest() : input(engine().Service<InputSystem>()) {
    // With this on, the left mouse button also appears as a touch with finger id 0, which the
    // mouse test reads.
    input.SetMouseAsTouch(true);
    // A 540 x 960 window showing a 1080 x 1920 logical screen.
    bridge.SetMapping(540, 960, 2.0f, 2.0f);
  }
  void Feed(const SDL_Event& e) { bridge.Translate(e, input); }
  // The coordinates are window points from the top left, as SDL reports them. The braces zero the
  // fields that are not set.
  SDL_Event Button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  InputSystem& input;
  SdlInputBridge bridge;
};

TEST_F(SdlInputBridgeTest, MousePositionsFlipToBottomLeftAndScale) {
  Feed(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
  Step();
  // Pixel centres: column 10 -> 10.5 points; row 20 from the top -> 939.5 points from the bottom.
  EXPECT_EQ(input.MousePosition(), Vector2(21, 1879));
  EXPECT_TRUE(input.MouseButtonDown(0));
  ASSERT_EQ(input.Touches().size(), 1u);
  EXPECT_EQ(input.Touches()[0].fingerId, 0);
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 539;
  move.motion.y = 959;
  Feed(move);
  Step();
  // The last column and row give 539.5 * 2 = 1079 and (960 - 959.5) * 2 = 1.
  EXPECT_EQ(input.MousePosition(), Vector2(1079, 1));
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Moved);

  Feed(Button(SDL_MOUSEBUTTONUP, 539, 959));
  Step();
  EXPECT_TRUE(input.MouseButtonUp(0));
  // An ended touch is still listed in the frame it ends.
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
}

TEST_F(SdlInputBridgeTest, KeysQuitAndFingers) {
  struct KeyCase {
    SDL_Keycode sdl;
    KeyCode key;
  };
  // Caps Lock stands for the keys without a mapping, which give None.
  const KeyCase keys[] = {{SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},
                          {SDLK_0, KeyCode::Alpha0},      {SDLK_9, KeyCode::Alpha9},
                          {SDLK_F12, KeyCode::F12},       {SDLK_SPACE, KeyCode::Space},
                          {SDLK_KP_0, KeyCode::Keypad0},  {SDLK_PERIOD, KeyCode::Period},
                          {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_LSHIFT, KeyCode::LeftShift},
                          {SDLK_UP, KeyCode::UpArrow},    {SDLK_CAPSLOCK, KeyCode::None}};
  for (const KeyCase& k : keys) EXPECT_EQ(SdlInputBridge::MapKey(k.sdl), k.key) << SDL_GetKeyName(k.sdl);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_d;
  Feed(key);
  key.key.repeat = 1;  // held-key repeats are not new presses
  Feed(key);
  // Counted before the step, so the repeat was dropped by the bridge and never reached the queue.
  EXPECT_EQ(input.QueuedCount(), 1u);
  Step();
  EXPECT_TRUE(input.KeyDown(KeyCode::D));

  // Two fingers on a touch screen get ids 1 and 2; a lifted id is reused.
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Feed(e);
  };
  // Finger positions are fractions of the window, with y = 0 at the top: 0.25 * 540 * 2 = 270, and
  // the top edge becomes 1920. No half pixel is added, unlike for the mouse.
  finger(SDL_FINGERDOWN, 77, 0.25f, 0.0f);
  finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f);
  Step();
  ASSERT_NE(input.FindTouch(1), nullptr);
  ASSERT_NE(input.FindTouch(2), nullptr);
  EXPECT_EQ(input.FindTouch(1)->position, Vector2(270, 1920));
  EXPECT_EQ(input.FindTouch(2)->position, Vector2(540, 960));
  finger(SDL_FINGERUP, 77, 0.25f, 0.0f);
  // The lift is handled in its own step before the next finger lands. Finger 78 still holds id 2,
  // so finger 79 gets the freed id 1.
  Step();
  finger(SDL_FINGERDOWN, 79, 1.0f, 1.0f);
  Step();
  ASSERT_NE(input.FindTouch(1), nullptr);
  EXPECT_EQ(input.FindTouch(1)->position, Vector2(1080, 0));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // A quit is reported twice: at once through the return value, and after the next step through
  // the input system.
  EXPECT_TRUE(bridge.Translate(quit, input));
  Step();
  EXPECT_TRUE(input.QuitRequested());
}

}  // namespace
}  // namespace platform
