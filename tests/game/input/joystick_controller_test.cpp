// The floating joystick's touch cycle and its mouse twin, on plain transforms (screen pixels).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/input/joystick_controller.h"
#include "platform/input/input.h"
#include "tests/support/engine_fixture.h"

namespace game::input {
namespace {

using platform::TouchPhase;
using platform::Vector2;
using platform::Vector3;

// Records the controller's events in order: "start@x,y", "moved@x,y", "end@x,y".
struct Recorder {
  std::vector<std::string> log;
  // The handlers capture this recorder, so it must stay alive and in place for as long as the
  // controller can raise events.
  void Attach(JoystickController& c) {
    c.OnMoveStart.Add([this](Vector3 p) { Put("start", p); });
    c.OnMoved.Add([this](Vector3 p) { Put("moved", p); });
    c.OnMoveEnd.Add([this](Vector3 p) { Put("end", p); });
  }
  // Coordinates are cut to whole numbers for the log, which is exact for the whole-pixel positions
  // used here. The z check runs on every event, so no test has to repeat it.
  void Put(const char* what, Vector3 p) {
    EXPECT_EQ(p.z, 0.0f);
    log.push_back(std::string(what) + "@" + std::to_string(static_cast<int>(p.x)) + "," +
                  std::to_string(static_cast<int>(p.y)));
  }
};

// Joystick graphic at (500, 300) with the knob and its rest point at its local origin.
struct JoystickRig {
  platform::GameObject* root;
  platform::GameObject* graphic;
  platform::GameObject* center;
  platform::GameObject* knob;
  JoystickController* controller;

  JoystickRig() {
    root = platform::GameObject::Create("Joystick");
    graphic = platform::GameObject::Create("Graphic", &root->transform());
    // Placed before any frame runs, because the controller takes the resting position on its first
    // frame and returns the graphic there later.
    graphic->transform().SetPosition({500, 300, 0});
    center = platform::GameObject::Create("Center", &graphic->transform());
    knob = platform::GameObject::Create("Knob", &graphic->transform());
    controller = root->AddComponent<JoystickController>();
    controller->joystick.Reset(&graphic->transform());
    controller->circle.Reset(&knob->transform());
    controller->centerJoystickPoint.Reset(&center->transform());
    // The controller reads input only while updates are allowed, so the rig switches them on;
    // without this the logs would stay empty.
    controller->AllowUpdate(true);
  }
};

// Queues the event for the next engine step. Two calls for different fingers before one step
// arrive in the same frame.
void Touch(int finger, TouchPhase phase, Vector2 p) {
  platform::Input::System().Enqueue(platform::TouchEvent(finger, phase, p));
}

class JoystickControllerTest : public ::testing::Test {
 protected:
  tether::testing::EngineFixture fx;
};

TEST_F(JoystickControllerTest, TouchCycleMovesTheGraphicsAndReportsTheFinger) {
  JoystickRig rig;
  Recorder rec;
  rec.Attach(*rig.controller);
  fx.Step();  // before the first frame: the resting position is taken
  EXPECT_EQ(rig.controller->defaultJoystickPosition, Vector3(500, 300, 0));

  Touch(3, TouchPhase::Began, {200, 400});
  fx.Step();
  EXPECT_EQ(rig.graphic->transform().Position(), Vector3(200, 400, 0));

  // 100 px right of the centre: the knob stops at the radius, the event keeps the finger's own position.
  Touch(3, TouchPhase::Moved, {300, 400});
  fx.Step();
  // The offset is (100, 0), longer than the knob's 25-pixel reach, so it is shortened to (25, 0)
  // with its direction kept.
  EXPECT_EQ(rig.knob->transform().LocalPosition(), Vector3(25, 0, 0));

  // A resting finger keeps raising OnMoved with the same position.
  fx.Step();
  fx.Step();
  ASSERT_EQ(platform::Input::Touches().front().phase, TouchPhase::Stationary);

  Touch(3, TouchPhase::Moved, {190, 410});
  fx.Step();
  // (190, 410) - (200, 400) = (-10, 10), about 14.1 long and so within reach: the knob follows the
  // finger exactly. The offset is measured from where the touch began, not from the resting place.
  EXPECT_NEAR(rig.knob->transform().LocalPosition().x, -10, 1e-4);
  EXPECT_NEAR(rig.knob->transform().LocalPosition().y, 10, 1e-4);

  Touch(3, TouchPhase::Ended, {190, 410});
  fx.Step();
  EXPECT_EQ(rig.graphic->transform().Position(), Vector3(500, 300, 0));
  EXPECT_EQ(rig.knob->transform().LocalPosition(), Vector3::Zero());
  // One moved for the first move, two for the resting frames and one for the second move. The end
  // frame raises only end, with the finger's last position.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"start@200,400", "moved@300,400", "moved@300,400",
                                               "moved@300,400", "moved@190,410", "end@190,410"}));
}

TEST_F(JoystickControllerTest, CancelledTouchRaisesNothingAndLeavesTheGraphicDisplaced) {
  JoystickRig rig;
  Recorder rec;
  rec.Attach(*rig.controller);
  fx.Step();
  Touch(1, TouchPhase::Began, {100, 100});
  fx.Step();
  Touch(1, TouchPhase::Moved, {110, 100});
  fx.Step();
  Touch(1, TouchPhase::Canceled, {110, 100});
  fx.Step();
  fx.Step();
  // Cancelling gives no end event, so a listener that stops movement on end hears nothing here.
  // The graphic and knob also keep their last places until another touch or a reset.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"start@100,100", "moved@110,100"}));
  EXPECT_EQ(rig.graphic->transform().Position(), Vector3(100, 100, 0));
  EXPECT_EQ(rig.knob->transform().LocalPosition(), Vector3(10, 0, 0));

  // The next touch starts afresh.
  Touch(2, TouchPhase::Began, {50, 60});
  fx.Step();
  EXPECT_EQ(rec.log.back(), "start@50,60");
  EXPECT_EQ(rig.graphic->transform().Position(), Vector3(50, 60, 0));
}

TEST_F(JoystickControllerTest, OnlyTheFirstTouchDrivesTheJoystick) {
  JoystickRig rig;
  Recorder rec;
  rec.Attach(*rig.controller);
  fx.Step();
  Touch(1, TouchPhase::Began, {100, 100});
  fx.Step();
  Touch(2, TouchPhase::Began, {900, 900});
  Touch(1, TouchPhase::Moved, {104, 103});
  fx.Step();
  Touch(2, TouchPhase::Moved, {800, 800});
  fx.Step();
  Touch(2, TouchPhase::Ended, {800, 800});
  fx.Step();
  // The last two moved entries come from finger 1 resting while finger 2 moves and lifts. Finger 2
  // adds nothing of its own, and its end does not send the graphic home.
  EXPECT_EQ(rec.log,
            (std::vector<std::string>{"start@100,100", "moved@104,103", "moved@104,103", "moved@104,103"}));
  EXPECT_EQ(rig.graphic->transform().Position(), Vector3(100, 100, 0));
}

TEST_F(JoystickControllerTest, InactiveControllerReadsNothing) {
  JoystickRig rig;
  Recorder rec;
  rec.Attach(*rig.controller);
  rig.controller->AllowUpdate(false);
  fx.Step();
  Touch(1, TouchPhase::Began, {100, 100});
  fx.Step();
  Touch(1, TouchPhase::Moved, {120, 100});
  fx.Step();
  EXPECT_TRUE(rec.log.empty());
  rig.controller->AllowUpdate(true);
  Touch(1, TouchPhase::Ended, {120, 100});
  fx.Step();
  // The touch began and moved unread, yet its end is reported once updates are back on, since the
  // phase is handled without a remembered start. Listeners can thus receive an end with no start
  // before it.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"end@120,100"}));
}

TEST_F(JoystickControllerTest, ResetPutsTheKnobOnItsRestPoint) {
  JoystickRig rig;
  fx.Step();
  rig.knob->transform().SetLocalPosition({7, 8, 0});
  rig.graphic->transform().SetPosition({1, 2, 0});
  // The reset works on both parts: the graphic returns to the stored resting position, and the
  // knob goes to the centre point, which lies at the graphic's local origin.
  rig.controller->ResetJoyStickState();
  EXPECT_EQ(rig.graphic->transform().Position(), Vector3(500, 300, 0));
  EXPECT_EQ(rig.knob->transform().LocalPosition(), Vector3::Zero());
  // Moving the graphic after the first frame does not change where it rests.
  rig.graphic->transform().SetPosition({9, 9, 0});
  fx.Step();
  rig.controller->ResetJoyStickState();
  EXPECT_EQ(rig.graphic->transform().Position(), Vector3(500, 300, 0));
}

// Desktop runs without mouse-as-touch (editor flavour) drive the same cycle with the left button.
TEST(JoystickMouseTest, LeftButtonDrivesTheCycleInEditorBuilds) {
  // The test builds its own engine instead of using the fixture, because the build flavour is
  // chosen at construction and decides whether the mouse is read.
  platform::Engine engine(platform::EngineSettings{.flavour = platform::BuildFlavour::Editor});
  JoystickRig rig;
  Recorder rec;
  rec.Attach(*rig.controller);
  ASSERT_TRUE(JoystickController::ReadsMouse());
  auto& input = platform::Input::System();
  engine.Tick(1 / 60.0f);
  input.Enqueue(platform::MouseButtonEvent(0, true, {200, 200}));
  engine.Tick(1 / 60.0f);  // the press frame also moves the knob
  input.Enqueue(platform::MouseMoveEvent({260, 200}));
  engine.Tick(1 / 60.0f);
  // The pointer is 60 pixels right of the press point, so the knob stops at 25 just as it does for
  // a touch.
  EXPECT_EQ(rig.knob->transform().LocalPosition(), Vector3(25, 0, 0));
  input.Enqueue(platform::MouseButtonEvent(0, false, {260, 200}));
  engine.Tick(1 / 60.0f);
  engine.Tick(1 / 60.0f);  // released: nothing more
  // Unlike a touch, the press frame raises start and moved together at the same position. The
  // release frame raises end alone.
  EXPECT_EQ(rec.log,
            (std::vector<std::string>{"start@200,200", "moved@200,200", "moved@260,200", "end@260,200"}));
  EXPECT_EQ(rig.graphic->transform().Position(), Vector3(500, 300, 0));

  // With the mouse already turned into touch 0, the touch cycle reads it instead (no double events).
  input.SetMouseAsTouch(true);
  EXPECT_FALSE(JoystickController::ReadsMouse());
  rec.log.clear();
  input.Enqueue(platform::MouseButtonEvent(0, true, {300, 300}));
  engine.Tick(1 / 60.0f);
  input.Enqueue(platform::MouseButtonEvent(0, false, {300, 300}));
  engine.Tick(1 / 60.0f);
  engine.Tick(1 / 60.0f);
  // The press now arrives as a touch beginning, so its frame raises start without a moved. A mouse
  // cycle running alongside would have added a moved@300,300 and doubled the other two.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"start@300,300", "end@300,300"}));
}

TEST(JoystickMouseTest, DeviceBuildsReadTouchesOnly) {
  platform::Engine engine(platform::EngineSettings{.flavour = platform::BuildFlavour::Development});
  EXPECT_FALSE(JoystickController::ReadsMouse());
}

}  // namespace
}  // namespace game::input
