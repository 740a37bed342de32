// Death and revival: the game over, the ragdoll, the animation controller, and a fresh joystick window
// that drives the revived player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/input/joystick_window.h"
#include "game/player/player_controller.h"
#include "tests/game/player/player_test_scene.h"
#include "toolkit/windows/windows_manager.h"

namespace game::player {
namespace {

using platform::Vector3;
using testing::PlayerScene;
using toolkit::windows::WindowsManager;

std::vector<std::string> Windows() {
  std::vector<std::string> names;
  for (platform::Transform* t : WindowsManager::Instance()->windowsContainer->Children())
    names.push_back(t->gameObject().Name());
  return names;
}

void CloseWindowNamed(const std::string& name) {
  for (platform::Transform* t : WindowsManager::Instance()->windowsContainer->Children())
    if (t->gameObject().Name() == name)
      t->gameObject().GetComponent<toolkit::windows::WindowController>()->CloseWindow();
}

TEST(PlayerLifeTest, DeathEndsTheLevelAndRevivalConnectsAFreshJoystick) {
  PlayerScene s;
  testing::TraceRecorder trace;
  int dead = 0, revived = 0;
  s.Player().OnPlayerDead.Add([&] { ++dead; });
  s.Player().OnPlayerRevived.Add([&] { ++revived; });
  JoystickWindow* first = s.Player().GetJoystickWindow();
  ASSERT_NE(first, nullptr);
  platform::Ref<JoystickWindow> firstRef(first);

  s.Press({500, 500}, {500, 560});
  s.Player().KillPlayer(true);
  EXPECT_TRUE(s.Player().IsPlayerDead());
  EXPECT_TRUE(s.Game().IsGameOver());
  EXPECT_TRUE(s.Game().isCanRevive);
  EXPECT_EQ(dead, 1);
  EXPECT_FALSE(s.Cc().Enabled());
  EXPECT_FALSE(s.Anim().Enabled());
  EXPECT_EQ(s.Anim().GetFloat("player_speed"), 0.0f);
  EXPECT_EQ(s.Ragdoll().states, (std::vector<bool>{true}));
  EXPECT_FALSE(s.Player().isJoystickMovementStarted);

  // Game over closed every window; the joystick's goes at the end of the frame.
  s.ctx.Step();
  EXPECT_FALSE(firstRef);
  EXPECT_EQ(Windows(), (std::vector<std::string>{"GameOverWindow(Clone)"}));
  EXPECT_EQ(s.Player().GetJoystickWindow(), nullptr);
  const Vector3 corpse = s.Position();
  s.ctx.Step(10);
  EXPECT_EQ(s.Position(), corpse);  // no gravity, no movement while dead

  // Repeated deaths change nothing.
  s.Player().KillPlayer(false);
  EXPECT_EQ(dead, 1);
  EXPECT_TRUE(s.Game().isCanRevive);

  s.Player().RevivePlayer();
  EXPECT_FALSE(s.Player().IsPlayerDead());
  EXPECT_FALSE(s.Game().IsGameOver());
  EXPECT_EQ(revived, 1);
  EXPECT_TRUE(s.Cc().Enabled());
  EXPECT_TRUE(s.Anim().Enabled());
  EXPECT_EQ(s.Ragdoll().states, (std::vector<bool>{true, false}));
  JoystickWindow* second = s.Player().GetJoystickWindow();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Windows(), (std::vector<std::string>{"GameOverWindow(Clone)", "JoystickWindow(Clone)"}));

  // The game-over window goes away with its revive button; then the new joystick drives the player.
  CloseWindowNamed("GameOverWindow(Clone)");
  s.ctx.Step();
  const Vector3 before = s.Position();
  s.Press({500, 500}, {500, 560});
  s.ctx.Step(10);
  EXPECT_GT(s.Position().z, before.z + 0.5f);
  s.Lift({500, 560});

  s.Player().RevivePlayer();  // alive: nothing
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(trace.Player(), (std::vector<std::string>{"OnMoveStart", "OnMoveEnd", "OnPlayerDead",
                                                      "OnPlayerRevived", "OnMoveStart", "OnMoveEnd"}));
}

TEST(PlayerLifeTest, GodModeCannotBeKilled) {
  testing::SceneOptions o;
  o.controllerFields = R"(, "godMode": true)";
  PlayerScene s(o);
  int dead = 0;
  s.Player().OnPlayerDead.Add([&] { ++dead; });
  s.Player().KillPlayer(true);
  s.ctx.Step();
  EXPECT_FALSE(s.Player().IsPlayerDead());
  EXPECT_FALSE(s.Game().IsGameOver());
  EXPECT_EQ(dead, 0);
  EXPECT_NE(s.Player().GetJoystickWindow(), nullptr);
}

TEST(PlayerLifeTest, DeathWithoutAGameManagerOrRagdollStillKillsThePlayer) {
  testing::SceneOptions o;
  o.rigLinks = false;
  PlayerScene s(o);
  platform::Engine::Get().Destroy(&s.Game().gameObject());
  s.ctx.Step();
  s.Player().KillPlayer(false);
  EXPECT_TRUE(s.Player().IsPlayerDead());
  s.Player().RevivePlayer();
  EXPECT_FALSE(s.Player().IsPlayerDead());
  EXPECT_TRUE(s.Ragdoll().states.empty());
}

// A revive while the old joystick window is still closing must not leave two windows driving the player.
TEST(PlayerLifeTest, ReviveDropsAnOldWindowThatIsStillAlive) {
  PlayerScene s;
  JoystickWindow* first = s.Player().GetJoystickWindow();
  ASSERT_NE(first, nullptr);
  platform::Engine::Get().Destroy(&s.Game().gameObject());  // no game over closes the window
  s.ctx.Step();
  s.Player().KillPlayer(true);
  s.Player().RevivePlayer();
  JoystickWindow* second = s.Player().GetJoystickWindow();
  ASSERT_NE(second, first);
  int moves = 0;
  s.Player().OnMoving.Add([&] { ++moves; });
  first->OnJoystickMoved.Invoke({600, 600, 0});
  EXPECT_EQ(moves, 0);
  second->OnJoystickMoved.Invoke({600, 600, 0});
  EXPECT_EQ(moves, 1);
}

}  // namespace
}  // namespace game::player
