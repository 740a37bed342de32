/*
 * Checks the screen values that game code reads when there is no real display: the defaults, which
 * inputs the setters refuse, and how the safe area follows the screen size. The values belong to
 * the engine, so each new fixture starts from the defaults.
 */
#include "platform/input/screen.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

TEST(ScreenTest, HeadlessDefaultsAndSettersPerEngine) {
  {
    tether::testing::EngineFixture f;
    Log::SetEcho(false);
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(Screen::RefreshRate(), 60);
    EXPECT_GT(Screen::Dpi(), 0.0f);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1080, 1920));

    Screen::SetSize(800, 600);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 800, 600));  // follows the size until set
    // A zero or negative side is refused with a logged error, and the size stays 800 by 600.
    Screen::SetSize(0, 600);
    Screen::SetSize(800, -1);
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_EQ(Screen::Height(), 600);
    EXPECT_TRUE(Log::Contains("Screen::SetSize", LogLevel::Error));

    Screen::SetRefreshRate(0);
    Screen::SetDpi(-2);
    EXPECT_EQ(Screen::RefreshRate(), 60);
    EXPECT_GT(Screen::Dpi(), 0.0f);
    Screen::SetRefreshRate(120);
    Screen::SetDpi(440);
    EXPECT_EQ(Screen::RefreshRate(), 120);
    EXPECT_EQ(Screen::Dpi(), 440.0f);
  }
  // The first engine is gone by now, and its 800 by 600 size and 120 Hz rate went with it.
  tether::testing::EngineFixture fresh;
  EXPECT_EQ(Screen::Width(), 1080);  // a new engine starts from the defaults
  EXPECT_EQ(Screen::RefreshRate(), 60);
}

TEST(ScreenTest, SafeAreaIsClippedToTheScreen) {
  tether::testing::EngineFixture f;
  Log::SetEcho(false);
  Screen::SetSafeArea(Rect(0, 100, 1080, 1700));
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 100, 1080, 1700));
  // Shrinking the screen clips the area already set: it spans y 100 to 1800, the bottom is cut to
  // 1500, and 1400 of height remains.
  Screen::SetSize(1000, 1500);
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 100, 1000, 1400));
  Screen::SetSafeArea(Rect(-50, -50, 5000, 5000));
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1000, 1500));
  Screen::SetSafeArea(Rect(0, 0, -1, 10));  // refused
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1000, 1500));
  Screen::ResetSafeArea();
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1000, 1500));
}

}  // namespace
}  // namespace platform
