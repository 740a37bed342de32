/*
 * Drives an Animator frame by frame over controllers built in code and checks the state it is in,
 * the parameters it holds and the pose it writes. A test fills the shared controller, hands it to
 * Run, which adds the Animator to the "Door" object, and then advances time in frames of 0.02 s.
 * Expected values follow from that step: a one-second clip takes 50 frames, and tolerances often
 * leave room for a frame or so. Parameters are set between steps and take effect on transitions
 * when the next step runs.
 */
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/animation_types.h"
#include "platform/animation/animator_root_motion.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "tests/platform/animation/animation_test_util.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace platform;
using tether::testing::Clip;
using tether::testing::EventRecorder;
using tether::testing::Line;
using tether::testing::Param;
using tether::testing::State;
using tether::testing::Transition;
using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// The Animator is given the address of the controller member, so tests finish filling it before
// they call Run.
class AnimatorTest : public ::testing::Test, public tether::testing::EngineFixture {
 protected:
  AnimatorTest() : EngineFixture(0.02f) {
    RegisterAnimationTypes();
    tether::testing::RegisterTestAnimationTypes();
    object = GameObject::Create("Door");
    // Clip curves find their target by path from the animated object: "Arm" is this child, and an
    // empty path is the object itself.
    arm = GameObject::Create("Arm", &object->transform());
  }
  Animator* Run(AnimatorController& c) {
    animator = object->AddComponent<Animator>();
    animator->controller = &c;
    return animator;
  }
  bool InState(const char* name, int layer = 0) const {
    // This asks about the current state. The target of a running fade is reported separately, by
    // GetNextAnimatorStateInfo.
    return animator->GetCurrentAnimatorStateInfo(layer).IsName(name);
  }

  AnimatorController controller;
  std::vector<std::unique_ptr<AnimationClip>> clips;
  GameObject* object = nullptr;
  GameObject* arm = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerFiresExactlyOneTransitionAndWaitsUntilOneTakesIt) {
  // Both transitions listen to the same trigger: one SetTrigger may take only the first.
  controller.parameters = {Param("Go", Type::Trigger), Param("Unused", Type::Trigger)};
  AnimatorLayer layer;
  layer.states = {State("Idle"), State("Walk"), State("Run")};
  layer.transitions = {Transition("Idle", "Walk", {{"Go", Mode::If, 0}}),
                       Transition("Walk", "Run", {{"Go", Mode::If, 0}})};
  controller.layers = {layer};
  Run(controller);
  // Nothing is set yet, so the layer stays in its first listed state, which is where it starts.
  Step();
  EXPECT_TRUE(InState("Idle"));
  animator->SetTrigger("Go");
  EXPECT_TRUE(animator->GetBool("Go"));
  Step();
  EXPECT_TRUE(InState("Walk"));
  EXPECT_FALSE(animator->GetBool("Go")) << "consumed by the transition";
  // If the trigger had survived the first transition, Walk -> Run would fire within these frames.
  Step(10);
  EXPECT_TRUE(InState("Walk"));

  // A trigger nobody listens to stays set.
  animator->SetTrigger("Unused");
  Step(10);
  EXPECT_TRUE(animator->GetBool("Unused"));
  animator->ResetTrigger("Unused");
  EXPECT_FALSE(animator->GetBool("Unused"));
}

TEST_F(AnimatorTest, TriggerSetDuringACrossFadeWaitsForIt) {
  controller.parameters = {Param("Go", Type::Trigger)};
  AnimatorLayer layer;
  layer.states = {State("A"), State("B"), State("C")};
  // Each fade lasts 0.1 s, or five frames. The first step starts A -> B, two more leave it
  // running, and four after that make seven frames, enough for the fade to end and the next one to
  // begin.
  layer.transitions = {Transition("A", "B", {{"Go", Mode::If, 0}}, 0.1f),
                       Transition("B", "C", {{"Go", Mode::If, 0}}, 0.1f)};
  controller.layers = {layer};
  Run(controller);
  animator->SetTrigger("Go");
  Step();
  EXPECT_TRUE(animator->IsInTransition(0));
  animator->SetTrigger("Go");
  Step(2);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetBool("Go")) << "kept while the fade runs";
  Step(4);  // fade over, then B -> C takes the trigger
  // Either answer will do, because the check is that C was chosen and not how far its fade has
  // come.
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("C") || InState("C"));
  EXPECT_FALSE(animator->GetBool("Go"));
}

TEST_F(AnimatorTest, ConditionsCompareParametersWithThresholds) {
  controller.parameters = {Param("Speed", Type::Float, 0), Param("Count", Type::Int, 0),
                           Param("Grounded", Type::Bool, 1)};
  AnimatorLayer layer;
  layer.states = {State("Start"), State("Target")};
  controller.layers = {layer};
  // Each row sets one parameter and says whether its single condition should then hold. "Grounded"
  // is true by default, so the row that sets nothing must not pass IfNot.
  struct Case {
    AnimatorCondition condition;
    void (*set)(Animator&);
    bool fires;
  } cases[] = {
      {{"Speed", Mode::Greater, 0.5f}, [](Animator& a) { a.SetFloat("Speed", 0.4f); }, false},
      {{"Speed", Mode::Greater, 0.5f}, [](Animator& a) { a.SetFloat("Speed", 0.6f); }, true},
      {{"Speed", Mode::Less, 0.5f}, [](Animator& a) { a.SetFloat("Speed", 0.6f); }, false},
      {{"Count", Mode::Equals, 3}, [](Animator& a) { a.SetInteger("Count", 3); }, true},
      {{"Count", Mode::NotEqual, 3}, [](Animator& a) { a.SetInteger("Count", 3); }, false},
      {{"Count", Mode::Greater, 2}, [](Animator& a) { a.SetInteger("Count", 3); }, true},
      {{"Grounded", Mode::IfNot, 0}, [](Animator&) {}, false},
      {{"Grounded", Mode::IfNot, 0}, [](Animator& a) { a.SetBool("Grounded", false); }, true},
  };
  for (const Case& c : cases) {
    // A new controller and object for each row keep one row's values out of the next. The
    // controller lives only for this pass of the loop, so the object that points to it is
    // destroyed at the end of the pass.
    AnimatorController ctrl;
    ctrl.parameters = controller.parameters;
    ctrl.layers = controller.layers;
    ctrl.layers[0].transitions = {Transition("Start", "Target", {c.condition})};
    auto* go = GameObject::Create("Case");
    auto* a = go->AddComponent<Animator>();
    a->controller = &ctrl;
    c.set(*a);
    Step();
    SCOPED_TRACE(c.condition.parameter + " mode " + std::to_string(static_cast<int>(c.condition.mode)));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("Target"), c.fires);
    DestroyImmediate(go);
  }
}

TEST_F(AnimatorTest, ExitTimeAndNormalisedTimeWithLoops) {
  auto loop = Clip("Loop", 0.5f, true);
  AnimatorLayer layer;
  AnimatorState once = State("Opening", nullptr, 1.0f);
  AnimatorState looping = State("Spin", loop.get());
  layer.states = {once, looping};
  // There are no conditions, so time alone takes this transition, when the state has played
  // through once.
  AnimatorTransition t = Transition("Opening", "Spin", {});
  t.hasExitTime = true;
  t.exitTime = 1;
  layer.transitions = {t};
  controller.layers = {layer};
  Run(controller);
  RunFor(0.9f);
  EXPECT_TRUE(InState("Opening"));
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.9f, 1e-3f);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 1.0f);
  // 0.9 s plus 0.12 s passes the one-second exit time by about a frame.
  RunFor(0.12f);
  EXPECT_TRUE(InState("Spin"));
  // Normalised time goes on counting in a looping state: 1.26 s of a 0.5 s clip is 2.52, where the
  // whole part is the number of finished loops and the fraction is the place in the current one.
  RunFor(1.26f);
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.loop);
  EXPECT_EQ(std::floor(info.normalizedTime), 2.0f) << "two completed loops of half a second";
  EXPECT_NEAR(info.normalizedTime, 2.5f, 0.05f);
}

TEST_F(AnimatorTest, ExitTimeBelowOneComesRoundEachLoop) {
  controller.parameters = {Param("Leave", Type::Bool)};
  auto loop = Clip("Loop", 1.0f, true);
  AnimatorLayer layer;
  layer.states = {State("Loop", loop.get()), State("Out")};
  AnimatorTransition t = Transition("Loop", "Out", {{"Leave", Mode::If, 0}});
  t.hasExitTime = true;
  // An exit time of 0.5 in a one-second loop gives exit points at 0.5 s, 1.5 s and so on. "Leave"
  // turns true at 0.7 s, so the state still holds at 1.3 s and is left by 1.6 s.
  t.exitTime = 0.5f;
  layer.transitions = {t};
  controller.layers = {layer};
  Run(controller);
  RunFor(0.7f);
  animator->SetBool("Leave", true);  // past this loop's exit point: wait for the next one
  RunFor(0.6f);
  EXPECT_TRUE(InState("Loop"));
  RunFor(0.3f);
  EXPECT_TRUE(InState("Out"));
}

TEST_F(AnimatorTest, ClipEventReachesEveryComponentThatOffersItWithItsKey) {
  // The events are listed out of time order on purpose, as "Ping" at 0 comes last but must arrive
  // first. In 1.3 s the times passed are 0, 0.25, 0.75, then 0 and 0.25 of the second loop, which
  // gives the five expected entries.
  auto walk = Clip("Walk", 1.0f, true, {},
                   {{0.25f, "Step", "left", 0, 0}, {0.75f, "Step", "right", 0, 0}, {0.0f, "Ping", "", 0, 0}});
  AnimatorLayer layer;
  layer.states = {State("Walk", walk.get())};
  controller.layers = {layer};
  // One recorder is added before the Animator and one after it, so the order of components must
  // not matter. The one on the child shows that events stay on the Animator's own object.
  auto* first = object->AddComponent<EventRecorder>();
  Run(controller);
  auto* second = object->AddComponent<EventRecorder>();
  auto* elsewhere = arm->AddComponent<EventRecorder>();
  RunFor(1.3f);
  const std::vector<std::string> expected = {"Ping", "Step:left", "Step:right", "Ping", "Step:left"};
  EXPECT_EQ(first->received, expected);
  EXPECT_EQ(second->received, expected);
  EXPECT_TRUE(elsewhere->received.empty());
}

TEST_F(AnimatorTest, EventWithoutReceiverIsReportedOnce) {
  auto clip = Clip("Clip", 0.2f, true, {}, {{0.1f, "Nobody", "", 0, 0}});
  AnimatorLayer layer;
  layer.states = {State("S", clip.get())};
  controller.layers = {layer};
  Run(controller);
  Log::SetEcho(false);
  // The clip loops every 0.2 s, so the event comes round about five times in this second and must
  // still leave one line in the log.
  RunFor(1.0f);
  Log::SetEcho(true);
  int n = 0;
  for (auto& l : Log::Lines()) n += l.text.find("'Nobody' on 'Door' has no receiver") != std::string::npos;
  EXPECT_EQ(n, 1);
}

TEST_F(AnimatorTest, ClipsMoveChildTransformsAndCrossFadesBlendThem) {
  auto open = Clip("Open", 1.0f, false,
                   {Line("Arm", ClipProperty::LocalPosition, 0, 0, 2, 1),
                    Line("Arm", ClipProperty::LocalEulerAngles, 1, 0, 90, 1)});
  auto shut = Clip("Shut", 1.0f, false, {Line("Arm", ClipProperty::LocalPosition, 0, 10, 10, 1)});
  controller.parameters = {Param("Shut", Type::Trigger)};
  AnimatorLayer layer;
  layer.states = {State("Open", open.get()), State("Shut", shut.get())};
  // "Any" as the source lets the transition start from whichever state is current.
  layer.transitions = {Transition("Any", "Shut", {{"Shut", Mode::If, 0}}, 1.0f)};
  controller.layers = {layer};
  // The clips key only x, so the y of 3 shows whether the other axes are left alone.
  arm->transform().SetLocalPosition({0, 3, 0});
  Run(controller);
  RunFor(0.5f);
  EXPECT_NEAR(arm->transform().LocalPosition().x, 1.0f, 0.03f);
  EXPECT_EQ(arm->transform().LocalPosition().y, 3.0f) << "axes without keys keep their value";
  EXPECT_NEAR(arm->transform().LocalEulerAngles().y, 45.0f, 1.0f);
  RunFor(1.0f);
  EXPECT_NEAR(arm->transform().LocalPosition().x, 2.0f, 1e-4f) << "a clip that does not loop holds its end";

  animator->SetTrigger("Shut");
  // Open is held at 2 and Shut is a constant 10, so x changes only through the blend weight. One
  // frame of the one-second fade is worth 8 * 0.02 = 0.16, which the tolerance of 0.3 covers.
  RunFor(0.5f);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_NEAR(arm->transform().LocalPosition().x, 6.0f, 0.3f);  // halfway from 2 to 10
  RunFor(0.6f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(InState("Shut"));
  EXPECT_NEAR(arm->transform().LocalPosition().x, 10.0f, 1e-4f);
}

// Having a component with this interface is enough to stop the Animator moving the object itself.
// This one adds up the offered motion without applying it, so the test can compare the sum with an
// object that stands still.
struct MotionTaker : Component, IAnimatorRootMotion {
  Vector3 total;
  int calls = 0;
  void OnAnimatorMove() override {
    ++calls;
    total += GetComponent<Animator>()->DeltaPosition();
  }
};

TEST_F(AnimatorTest, RootMotionMovesTheObjectAlongItsFacingUnlessAComponentTakesIt) {
  // Two units forward per one-second loop.
  auto walk = Clip("Walk", 1.0f, true, {Line("", ClipProperty::LocalPosition, 2, 0, 2, 1)});
  AnimatorLayer layer;
  layer.states = {State("Walk", walk.get())};
  controller.layers = {layer};
  // The curve runs along local z, and a yaw of 90 degrees turns that into world x. After 1.5 s at
  // two units per second x is 3. A simple difference of curve values would jump back by 2 at the
  // wrap and end at 1.
  object->transform().SetEulerAngles({0, 90, 0});  // facing +x
  Run(controller)->applyRootMotion = true;
  RunFor(1.5f);
  Vector3 p = object->transform().Position();
  EXPECT_NEAR(p.x, 3.0f, 0.05f) << "across a loop wrap too";
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);

  auto* taker = object->AddComponent<MotionTaker>();
  RunFor(1.0f);
  EXPECT_NEAR(object->transform().Position().x, p.x, 1e-4f) << "the taker suppresses the motion";
  // One second is 50 frames, with one call for each. The summed motion is two units along world x,
  // so the delta arrives already turned by the object's facing.
  EXPECT_EQ(taker->calls, 50);
  EXPECT_NEAR(taker->total.x, 2.0f, 0.05f);
}

TEST_F(AnimatorTest, RootCurvesPoseTheObjectWithoutRootMotion) {
  // The empty path targets the object itself. With applyRootMotion left alone, the curve's value
  // is written as its position and held at 1 once the clip has ended.
  auto bob = Clip("Bob", 1.0f, false, {Line("", ClipProperty::LocalPosition, 1, 0, 1, 1)});
  AnimatorLayer layer;
  layer.states = {State("Bob", bob.get())};
  controller.layers = {layer};
  Run(controller);
  RunFor(2.0f);
  EXPECT_NEAR(object->transform().Position().y, 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, DisableFreezesAndEnableRestartsFromTheEntryState) {
  auto open = Clip("Open", 1.0f, false, {Line("Arm", ClipProperty::LocalPosition, 0, 0, 1, 1)});
  controller.parameters = {Param("Go", Type::Trigger), Param("Gain", Type::Float, 0.5f)};
  AnimatorLayer layer;
  layer.states = {State("Closed"), State("Open", open.get())};
  layer.transitions = {Transition("Closed", "Open", {{"Go", Mode::If, 0}})};
  controller.layers = {layer};
  Run(controller);
  animator->SetTrigger("Go");
  animator->SetFloat("Gain", 2);
  RunFor(0.5f);
  ASSERT_TRUE(InState("Open"));
  const float x = arm->transform().LocalPosition().x;
  const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;

  // Exact comparison is right here: while disabled, neither the pose nor the state's time may be
  // touched, even by rounding.
  animator->SetEnabled(false);
  RunFor(1.0f);
  EXPECT_EQ(arm->transform().LocalPosition().x, x);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, t);

  // The checks follow with no step between, so the reset has to happen inside SetEnabled. State,
  // time and parameter values all go back.
  animator->SetEnabled(true);
  EXPECT_TRUE(InState("Closed"));
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  EXPECT_EQ(animator->GetFloat("Gain"), 0.5f) << "parameters start again from their defaults";
}

TEST_F(AnimatorTest, ParametersReadByNameOrIdAndBadNamesAreLoggedOnce) {
  controller.parameters = {Param("Limit", Type::Float, 2.5f), Param("Lives", Type::Int, 3),
                           Param("On", Type::Bool, 1)};
  AnimatorLayer layer;
  layer.states = {State("S")};
  controller.layers = {layer};
  Run(controller);
  EXPECT_EQ(animator->GetFloat("Limit"), 2.5f);
  // A hash from StringToHash names the same parameter as its text: the value written by id is read
  // back by name below.
  EXPECT_EQ(animator->GetInteger(Animator::StringToHash("Lives")), 3);
  EXPECT_TRUE(animator->GetBool("On"));
  animator->SetInteger(Animator::StringToHash("Lives"), 2);
  EXPECT_EQ(animator->GetInteger("Lives"), 2);

  Log::SetEcho(false);
  for (int i = 0; i < 5; ++i) animator->SetFloat("Missing", 1);
  // "Limit" is a Float, so the call is refused and logged, and the final check shows its value has
  // not changed.
  animator->SetBool("Limit", true);  // wrong type
  Log::SetEcho(true);
  int missing = 0;
  for (auto& l : Log::Lines()) missing += l.text.find("no parameter 'Missing'") != std::string::npos;
  EXPECT_EQ(missing, 1);
  EXPECT_TRUE(Log::Contains("parameter 'Limit' is not a Bool"));
  EXPECT_EQ(animator->GetFloat("Limit"), 2.5f);
}

TEST_F(AnimatorTest, ControllerProblemsAreLoggedAndOnlyTheBadTransitionIsDropped) {
  controller.SetPath("Animators/Broken");
  controller.parameters = {Param("Go", Type::Trigger), Param("Speed", Type::Float)};
  AnimatorLayer layer;
  layer.states = {State("A"), State("B")};
  // The first three transitions each break a different rule: an unknown target state, an unknown
  // parameter, and an If test on a Float. The fourth is valid and must still work. Messages count
  // transitions from 0 in this order.
  layer.transitions = {
      Transition("A", "Nowhere", {{"Go", Mode::If, 0}}), Transition("A", "B", {{"Nope", Mode::If, 0}}),
      Transition("A", "B", {{"Speed", Mode::If, 0}}), Transition("A", "B", {{"Go", Mode::If, 0}})};
  controller.layers = {layer};
  Log::SetEcho(false);
  Run(controller);
  Step();
  Log::SetEcho(true);
  // The layer was never named, so the message shows the default name "Base Layer".
  EXPECT_TRUE(Log::Contains(
      "AnimatorController 'Animators/Broken', layer 'Base Layer', transition 0 (A -> Nowhere)"));
  EXPECT_TRUE(Log::Contains("transition 1 (A -> B), conditions: no parameter 'Nope'"));
  EXPECT_TRUE(Log::Contains("transition 2 (A -> B), conditions: 'Speed' cannot be tested that way"));
  animator->SetTrigger("Go");
  Step();
  EXPECT_TRUE(InState("B"));
}

TEST_F(AnimatorTest, PlayJumpsAndUnscaledTimeIgnoresTheTimeScale) {
  auto spin = Clip("Spin", 1.0f, true);
  AnimatorLayer layer;
  layer.states = {State("Idle"), State("Spin", spin.get())};
  controller.layers = {layer};
  Run(controller)->updateMode = AnimatorUpdateMode::UnscaledTime;
  // Play starts the state a quarter of the way in. Half a second of unscaled time on the
  // one-second clip then gives 0.75, although game time is stopped.
  animator->Play("Spin", 0, 0.25f);
  Time::SetTimeScale(0);
  RunFor(0.5f);
  Time::SetTimeScale(1);
  EXPECT_TRUE(InState("Spin"));
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 0.03f);
  animator->updateMode = AnimatorUpdateMode::Normal;
  Time::SetTimeScale(0);
  // One step runs under the new mode before the time is sampled, so the exact comparison covers
  // only frames where scaled time stands still.
  Step();
  float held = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  RunFor(0.5f);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, held);
  // The time scale is global, so it is put back before the test ends.
  Time::SetTimeScale(1);
}

// Reads the arm's pose in the frame hooks around the animation phase.
struct PoseProbe : Component {
  Transform* arm = nullptr;
  // The start value of -1 is outside the clip's range of 0 to 1, so it cannot pass for a sampled
  // pose.
  float inUpdate = -1, inLateUpdate = -1;
  void Update() override { inUpdate = arm->LocalPosition().x; }
  void LateUpdate() override { inLateUpdate = arm->LocalPosition().x; }
};

TEST_F(AnimatorTest, ControllersAdvanceAfterUpdateAndBeforeLateUpdate) {
  auto open = Clip("Open", 1.0f, false, {Line("Arm", ClipProperty::LocalPosition, 0, 0, 1, 1)});
  AnimatorLayer layer;
  layer.states = {State("Open", open.get())};
  controller.layers = {layer};
  Run(controller);
  auto* probe = object->AddComponent<PoseProbe>();
  probe->arm = &arm->transform();
  Step(10);
  // Update sees the pose of the frame before and LateUpdate the new one, so they differ by one
  // frame of motion, 0.02. If the animation ran before Update or after LateUpdate, both would read
  // the same pose and the difference would be 0.
  EXPECT_NEAR(probe->inLateUpdate - probe->inUpdate, 0.02f, 1e-4f);
}

}  // namespace
