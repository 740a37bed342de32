// Game code asking to quit: the frame that asked runs to its end, then a loop polling the quit flag after
// each frame (as the runner and the desktop loop do) stops. A fresh engine starts without the request.
#include "platform/input/application.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

class QuitOnFrame : public Component {
 public:
  int quitFrame = 0;
  int updates = 0;
  void Update() override {
    if (++updates == quitFrame) Application::Quit();
  }
};

TEST(ApplicationTest, QuitFromGameCodeEndsThePollingLoopAfterThatFrame) {
  tether::testing::EngineFixture fx;
  auto* quitter = GameObject::Create("Quitter")->AddComponent<QuitOnFrame>();
  quitter->quitFrame = 3;
  EXPECT_FALSE(Application::IsQuitRequested());
  int frames = 0;
  for (; frames < 100; ++frames) {
    fx.Step();
    if (Input::QuitRequested()) break;
  }
  EXPECT_EQ(frames + 1, 3);
  EXPECT_EQ(quitter->updates, 3);
  EXPECT_TRUE(Application::IsQuitRequested());
}

TEST(ApplicationTest, ANewEngineStartsWithoutAQuitRequest) {
  {
    tether::testing::EngineFixture first;
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
  }
  tether::testing::EngineFixture second;
  EXPECT_FALSE(Application::IsQuitRequested());
}

}  // namespace
}  // namespace platform
