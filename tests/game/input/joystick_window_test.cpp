// The joystick window: its template, the gate that keeps the joystick off while a finger is over a panel,
// the event relay and the creator component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/input/joystick_window.h"
#include "game/input/joystick_window_creator.h"
#include "platform/ui/rect_transform.h"
#include "tests/game/input/input_test_support.h"
#include "tests/support/scene_test_context.h"
#include "toolkit/windows/windows_manager.h"

namespace game::input {
namespace {

using platform::TouchPhase;
using platform::Vector2;
using platform::Vector3;
using testing::Touch;
using toolkit::windows::WindowsManager;

// A panel with a button in the top-left corner (x 0..200, y 1720..1920 on the 1080 x 1920 screen).
constexpr const char* kHud = R"({"objects": [{"name": "Hud",
  "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 20}],
  "children": [{"name": "Button", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
     "anchoredPosition": [0, 1720], "sizeDelta": [200, 200]},
    {"type": "Image"}, {"type": "Button"}]}]}]})";
// Inside the button's rectangle, 100 pixels in from the left and 80 above its lower edge.
constexpr Vector2 kOnButton{100, 1800};

// The preferences guard comes before the context so that it is set up first and torn down last.
// log collects what the window relays, not what the controller raises directly.
struct JoystickWindowTest : ::testing::Test {
  testing::PrefsGuard prefs;
  tether::testing::SceneTestContext ctx{{&testing::RegisterTestTypes}};
  std::vector<std::string> log;

  // Subscribes before any frame runs, so the first event is caught. A method with a return value
  // cannot use ASSERT, hence the EXPECT and the early null; callers assert on the result.
  JoystickWindow* Open() {
    JoystickWindow* w = WindowsManager::Create<JoystickWindow>("JoystickWindow");
    EXPECT_NE(w, nullptr);
    if (!w) return nullptr;
    w->OnJoystickMoveStart.Add([this](Vector3 p) { Put("start", p); });
    w->OnJoystickMoved.Add([this](Vector3 p) { Put("moved", p); });
    w->OnJoystickMoveEnd.Add([this](Vector3 p) { Put("end", p); });
    return w;
  }
  void Put(const char* what, Vector3 p) {
    log.push_back(std::string(what) + "@" + std::to_string(static_cast<int>(p.x)) + "," +
                  std::to_string(static_cast<int>(p.y)));
  }
  // path is relative to the window's root and must name an existing child with a RectTransform, as
  // the result is dereferenced at once. It therefore also pins the template's object names.
  static platform::RectTransform& Rect(JoystickWindow& w, const char* path) {
    return *w.transform().Find(path)->gameObject().GetComponent<platform::RectTransform>();
  }
};

TEST_F(JoystickWindowTest, TemplateRelaysTheTouchCycleAndMovesItsGraphics) {
  JoystickWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->joystickController);
  ctx.Step();
  platform::RectTransform& graphic = Rect(*w, "Joystick/Graphic");
  platform::RectTransform& knob = Rect(*w, "Joystick/Graphic/Knob");
  const Vector2 rest = graphic.Position();
  // 1080 * 0.5 = 540 and 1920 * 0.2 = 384.
  EXPECT_EQ(rest, Vector2(540, 384));  // anchored at 0.5, 0.2 of the screen

  Touch(1, TouchPhase::Began, {300, 600});
  ctx.Step();
  EXPECT_EQ(graphic.Position(), Vector2(300, 600));
  // 200 px right of the joystick: the knob stops at its 90-unit radius.
  Touch(1, TouchPhase::Moved, {500, 600});
  ctx.Step();
  // The knob stops 90 units from the graphic's centre: 300 + 90 = 390, although the finger is at
  // 500.
  EXPECT_NEAR(knob.Position().x, 390, 1e-3);
  EXPECT_NEAR(knob.Position().y, 600, 1e-3);
  Touch(1, TouchPhase::Ended, {500, 600});
  ctx.Step();
  EXPECT_EQ(graphic.Position(), rest);
  EXPECT_EQ(knob.Position(), rest);
  EXPECT_EQ(log, (std::vector<std::string>{"start@300,600", "moved@500,600", "end@500,600"}));
}

TEST_F(JoystickWindowTest, TouchThatBeginsOverAButtonIsOnlyReadOnceItLeavesIt) {
  JoystickWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ctx.Spawn(kHud);
  ctx.Step();
  Touch(1, TouchPhase::Began, kOnButton);
  ctx.Step();
  Touch(1, TouchPhase::Moved, {150, 1810});  // still on the button
  ctx.Step();
  EXPECT_TRUE(log.empty());
  // The gate acts by switching the controller off. The touch's beginning falls into that time and
  // is not replayed later.
  EXPECT_FALSE(w->joystickController->isActive);
  Touch(1, TouchPhase::Moved, {400, 1000});
  ctx.Step();
  Touch(1, TouchPhase::Ended, {420, 1000});
  ctx.Step();
  // The first event is a moved, since the start was missed while the finger was over the button.
  // Listeners must cope with a cycle that has no start.
  EXPECT_EQ(log, (std::vector<std::string>{"moved@400,1000", "end@420,1000"}));
}

TEST_F(JoystickWindowTest, ASecondFingerOnAPanelHoldsTheJoystick) {
  JoystickWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ctx.Spawn(kHud);
  ctx.Step();
  Touch(1, TouchPhase::Began, {500, 500});
  ctx.Step();
  // Both events land in one frame, and the panel touch wins: finger 1's move to 520 is not
  // reported.
  Touch(2, TouchPhase::Began, kOnButton);
  Touch(1, TouchPhase::Moved, {520, 500});
  ctx.Step();
  Touch(1, TouchPhase::Moved, {540, 500});
  ctx.Step();
  Touch(2, TouchPhase::Ended, kOnButton);
  ctx.Step();
  // The ended touch still counts in its last frame; it is gone the frame after.
  ctx.Step();
  // The move to 540 also happens while the joystick is held. It shows up only in the last frame,
  // when finger 2 has left the list and finger 1, now resting, raises moved at its current
  // position.
  EXPECT_EQ(log, (std::vector<std::string>{"start@500,500", "moved@540,500"}));
}

TEST_F(JoystickWindowTest, DisabledWindowKeepsTheActivityItHad) {
  JoystickWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ctx.Spawn(kHud);
  ctx.Step();
  ASSERT_TRUE(w->joystickController->isActive);
  // A disabled window stops updating the gate but does not switch the controller off. It stays
  // active here, so even a touch on the button is reported as a start.
  w->IsDisabled = true;
  Touch(1, TouchPhase::Began, kOnButton);
  ctx.Step();
  EXPECT_TRUE(w->joystickController->isActive);
  EXPECT_EQ(log, (std::vector<std::string>{"start@100,1800"}));

  w->IsDisabled = false;
  // Once enabled, the gate is evaluated again with the finger still on the button, and the
  // controller goes inactive.
  ctx.Step();
  EXPECT_FALSE(w->joystickController->isActive);
  w->IsDisabled = true;
  // The finger leaves the panel, which would normally reopen the gate. The window is disabled, so
  // the inactive state is kept and the log stays at one entry.
  Touch(1, TouchPhase::Moved, {600, 600});
  ctx.Step();
  EXPECT_FALSE(w->joystickController->isActive);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(JoystickWindowTest, CreatorOpensTheWindowBeforeItsFirstFrameAndKeepsTheDebugPanelOnTop) {
  // A debug panel placed in the window layer by hand.
  platform::Transform* container = WindowsManager::Instance()->windowsContainer.Get();
  platform::GameObject* debug = platform::GameObject::Create("DebugWindow", container);
  debug->AddComponent<toolkit::windows::SimpleWindow>();

  platform::GameObject* go = ctx.Spawn(R"({"objects": [{"name": "Creator",
    "components": [{"type": "JoystickWindowCreator"}]}]})");
  ASSERT_NE(go, nullptr);
  auto* creator = go->GetComponent<JoystickWindowCreator>();
  std::vector<JoystickWindow*> created;
  // Added after the spawn but before the first step. Window() is still null at this point, so the
  // creation, and with it this event, has to come during that step.
  creator->OnJoystickWindowCreated.Add([&](JoystickWindow* w) { created.push_back(w); });
  EXPECT_EQ(creator->Window(), nullptr);
  ctx.Step();
  ASSERT_EQ(created.size(), 1u);
  ASSERT_NE(created[0], nullptr);
  EXPECT_EQ(creator->Window(), created[0]);
  EXPECT_EQ(container->ChildCount(), 2);
  // The debug panel was in the container first, at index 0, and ends up at index 1. The joystick
  // window is thus placed below it, as later children are on top.
  EXPECT_EQ(container->GetChild(1), &debug->transform());

  // Switching works on the window's game object and keeps the window itself, so the same instance
  // can be shown again.
  creator->SetJoystickWindowEnableState(false);
  EXPECT_FALSE(created[0]->gameObject().ActiveSelf());
  creator->SetJoystickWindowEnableState(true);
  EXPECT_TRUE(created[0]->gameObject().ActiveSelf());
}

TEST_F(JoystickWindowTest, CreatorCanWaitToBeAsked) {
  platform::GameObject* go = ctx.Spawn(R"({"objects": [{"name": "Creator",
    "components": [{"type": "JoystickWindowCreator", "createOnStart": false}]}]})");
  ASSERT_NE(go, nullptr);
  auto* creator = go->GetComponent<JoystickWindowCreator>();
  // Three frames pass, so a creation that was merely delayed by a frame would be noticed.
  ctx.Step(3);
  EXPECT_EQ(creator->Window(), nullptr);
  creator->SetJoystickWindowEnableState(false);  // nothing to switch: ignored
  creator->CreateJoystickWindow();
  // No step is run after the request: the window exists as soon as CreateJoystickWindow returns.
  EXPECT_NE(creator->Window(), nullptr);
}

}  // namespace
}  // namespace game::input
