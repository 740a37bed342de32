/*
 * Drives the tween library through an engine stepped by hand in 0.1 s frames and compares animated
 * variables, callback logs and counters with expected values. A tween comes from Tweens::To or a
 * shortcut, is shaped by chained setters before it starts, and then moves as Step advances the
 * engine. A TweenHandle is the way to ask about a tween that may have ended, because finished
 * tweens are pooled and reused. Callbacks capture test locals by reference, so those locals must
 * stay alive while frames are stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

using tether::testing::EngineFixture;

// Frame times add up in float, so values in the middle of a tween are compared within this margin.
// Many end values use EXPECT_FLOAT_EQ instead, since a finishing tween lands on its target.
constexpr float kTol = 1e-4f;

// Written out here instead of calling EvaluateEase, so the default easing is checked against a
// separate formula. It moves fast first and then slows: 0.5 gives 0.5 * 1.5 = 0.75.
float OutQuad(float t) {
  return t * (2.0f - t);
}

// Frames of 0.1 s keep the expected values readable.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : fx(0.1f) { Log::SetEcho(false); }
  void Step(int frames = 1) { fx.Step(frames); }
  // gtest builds a new fixture for each test, so a test starts with a fresh engine, and frame
  // numbers such as the 10 and 20 in the delayed call test count from there.
  EngineFixture fx;
};

TEST_F(TweenTest, StartsOnTheNextUpdateAndEasesOutQuadByDefault) {
  float v = 0;
  int completions = 0;
  TweenHandle h = Tweens::To(&v, 10.0f, 1.0f)->OnComplete([&] { ++completions; });
  // Creating the tween writes nothing; the variable first changes in the next update.
  EXPECT_EQ(v, 0.0f);
  EXPECT_TRUE(h.IsActive());
  // Stops one frame short of the end. Frame 5 expects 10 * 0.75 = 7.5; the tenth frame is checked
  // apart, for the exact target and the completion.
  for (int frame = 1; frame <= 9; ++frame) {
    Step();
    ASSERT_NEAR(v, 10.0f * OutQuad(0.1f * frame), kTol) << "frame " << frame;
  }
  EXPECT_EQ(completions, 0);
  Step();
  EXPECT_FLOAT_EQ(v, 10.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(h.IsActive());
  // Frames past the end would expose a second completion or a tween still counted as active.
  Step(3);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, EasingByNameOrByKeyframedCurve) {
  float linear = 0, curved = 0, back = 0;
  Tweens::To(&linear, 1.0f, 1.0f)->SetEase(Ease::Linear);
  // Designer curve: holds at 0 for the first half, then rises straight to 1.
  AnimationCurve curve{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 2.0f, 0.0f}};
  Tweens::To(&curved, 10.0f, 1.0f)->SetEase(curve);
  Tweens::To(&back, 1.0f, 1.0f)->SetEase(Ease::OutBack, 3.0f);
  Step(3);
  EXPECT_NEAR(linear, 0.3f, kTol);
  // At 0.3 the curve is still in its flat half, so this expects 0. At 0.7 it has risen (0.7 - 0.5)
  // * 2 = 0.4, so curved is about 4.
  EXPECT_NEAR(curved, 10.0f * curve.Evaluate(0.3f), kTol);
  EXPECT_NEAR(back, EvaluateEase(Ease::OutBack, 0.3f, {.overshoot = 3.0f}), kTol);
  Step(4);
  EXPECT_NEAR(curved, 10.0f * curve.Evaluate(0.7f), kTol);
  EXPECT_GT(back, 1.0f);  // overshoots
  Step(3);
  EXPECT_FLOAT_EQ(back, 1.0f);
}

TEST_F(TweenTest, GetterSetterTweensOfEveryValueType) {
  float f = 1;
  Vector2 v2{0, 0};
  Vector3 v3{1, 1, 1};
  Color c = Color::Black();
  Quaternion q = Quaternion::Identity();
  int setterCalls = 0;
  // The setter counts its calls: five after five frames shows one write per frame and none at
  // creation.
  Tweens::To([&] { return f; }, [&](float x) { f = x, ++setterCalls; }, 3.0f, 1.0f)->SetEase(Ease::Linear);
  Tweens::To([&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2{2, -2}, 1.0f)->SetEase(Ease::Linear);
  Tweens::To([&] { return v3; }, [&](Vector3 x) { v3 = x; }, Vector3{3, 5, 1}, 1.0f)->SetEase(Ease::Linear);
  // Red rises from 0 to 1 while alpha falls from 1 to 0, so both read 0.5 halfway although they
  // move in opposite directions.
  Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color::White().WithAlpha(0.0f), 1.0f)
      ->SetEase(Ease::Linear);
  // 270 degrees about y is reached by the shortest way: -90 degrees.
  Quaternion end = Quaternion::Euler(0, 270, 0);
  Tweens::To([&] { return q; }, [&](Quaternion x) { q = x; }, end, 1.0f)->SetEase(Ease::Linear);
  Step(5);
  EXPECT_NEAR(f, 2.0f, kTol);
  EXPECT_NEAR(v2.x, 1.0f, kTol);
  EXPECT_NEAR(v2.y, -1.0f, kTol);
  EXPECT_NEAR(v3.x, 2.0f, kTol);
  EXPECT_NEAR(v3.y, 3.0f, kTol);
  EXPECT_NEAR(c.r, 0.5f, kTol);
  EXPECT_NEAR(c.a, 0.5f, kTol);
  // Halfway along the short way is -45 degrees; the long way round would be at 135. Comparing the
  // angle avoids comparing components, as a quaternion and its negative are the same rotation.
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, -45, 0)), 0.0f, 0.05f);
  EXPECT_EQ(setterCalls, 5);
  Step(5);
  EXPECT_FLOAT_EQ(f, 3.0f);
  EXPECT_NEAR(Quaternion::Angle(q, end), 0.0f, 0.05f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  float v = 0;
  std::vector<std::string> log;
  Tweens::To(&v, 10.0f, 1.0f)
      ->SetEase(Ease::Linear)
      ->SetDelay(0.5f)
      ->OnStart([&] { log.push_back("start " + std::to_string(v)); })
      ->OnComplete([&] { log.push_back("complete"); });
  Step(2);
  v = 4;  // moved during the delay: the tween starts from here
  // Four of the five delay frames have passed: OnStart has not fired and the tween has left the
  // moved value alone.
  Step(2);
  EXPECT_TRUE(log.empty());
  EXPECT_FLOAT_EQ(v, 4.0f);
  Step();  // the delay ends exactly on this frame
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "start " + std::to_string(4.0f));
  // Five frames into the 1 s run, from the new start: 4 + (10 - 4) * 0.5 = 7.
  Step(5);
  EXPECT_NEAR(v, 4.0f + 6.0f * 0.5f, kTol);
  Step(5);
  EXPECT_EQ(log.back(), "complete");
}

TEST_F(TweenTest, WaitsEndOnTheFrameTheyAreDueDespiteFloatRounding) {
  // 0.3f and 1.1f are a hair above three and eleven 0.1f frames: still due on those frames.
  struct Case {
    float delay;
    uint64_t frame;
  };
  for (Case c : {Case{0.3f, 3}, Case{1.1f, 11}, Case{0.7f, 7}}) {
    SCOPED_TRACE(c.delay);
    // A new engine for each case restarts the frame count, so started, called and completed can be
    // compared directly with the case's frame.
    EngineFixture local(0.1f);
    uint64_t started = 0, called = 0, completed = 0;
    float v = 0;
    // Three kinds of wait with the same length: a start delay, a delayed call and a plain
    // duration. They must agree on the frame. Both tweens may share v because its value is not
    // checked.
    Tweens::To(&v, 1.0f, 0.5f)->SetDelay(c.delay)->OnStart([&] { started = Time::FrameCount(); });
    Tweens::DelayedCall(c.delay, [&] { called = Time::FrameCount(); });
    Tweens::To(&v, 1.0f, c.delay)->OnComplete([&] { completed = Time::FrameCount(); });
    // Fifteen frames reach past the latest case, frame 11. The delayed tween need not finish by
    // then, as just its start is checked.
    local.Step(15);
    EXPECT_EQ(started, c.frame);
    EXPECT_EQ(called, c.frame);
    EXPECT_EQ(completed, c.frame);
  }
}

TEST_F(TweenTest, LoopsRestartYoyoIncrementalAndForever) {
  // At a cycle boundary the loop type decides the value. At frame 10 Restart already shows 0, the
  // start of its second cycle, while Yoyo shows 1, its turning point. Incremental adds the
  // distance again, so its second cycle runs from 1 to 2. A finished tween holds its last value
  // for the remaining samples.
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float expected[6];  // after frames 5, 10, 15, 20, 25, 30 (cycles of 1 s, linear from 0 to 1)
    bool activeAtEnd;
  };
  const Case cases[] = {
      {"zero is once", 0, LoopType::Restart, {0.5f, 1, 1, 1, 1, 1}, false},
      {"one is once", 1, LoopType::Restart, {0.5f, 1, 1, 1, 1, 1}, false},
      {"restart", 2, LoopType::Restart, {0.5f, 0, 0.5f, 1, 1, 1}, false},
      {"yoyo", 3, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1}, false},
      {"incremental", 2, LoopType::Incremental, {0.5f, 1, 1.5f, 2, 2, 2}, false},
      {"forever", -1, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float v = 0;
    int completions = 0;
    TweenHandle h =
        Tweens::To(&v, 1.0f, 1.0f)->SetEase(Ease::Linear)->SetLoops(c.loops, c.type)->OnComplete([&] {
          ++completions;
        });
    for (int i = 0; i < 6; ++i) {
      Step(5);
      EXPECT_NEAR(v, c.expected[i], kTol) << "after " << (i + 1) * 5 << " frames";
    }
    EXPECT_EQ(h.IsActive(), c.activeAtEnd);
    // Completion belongs to the whole tween, not to a cycle: one call however many loops ran, and
    // none while an endless loop is running.
    EXPECT_EQ(completions, c.activeAtEnd ? 0 : 1);
    // The endless case is still running and points at this iteration's v and completions, so it
    // has to be killed before they go out of scope.
    h.Kill();
  }
}

TEST_F(TweenTest, YoyoPlaysTheEasingBackward) {
  float v = 0;
  Tweens::To(&v, 1.0f, 1.0f)->SetEase(Ease::InQuad)->SetLoops(2, LoopType::Yoyo);
  // Ten frames forward and three back. Easing the way back afresh would give 1 - 0.3 * 0.3 = 0.91
  // instead of 0.7 * 0.7 = 0.49.
  Step(13);
  // Going back the same curve: at 0.3 s into the backward cycle the value is the forward one at 0.7 s.
  EXPECT_NEAR(v, 0.49f, kTol);
}

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeed) {
  Vector3 p{0, 0, 0};
  float elapsedAtHalf = -1;
  // With SetSpeedBased the last argument is a speed. The distance is sqrt(36 + 64) = 10 units, so
  // at 5 units per second it takes 2 s, and ten frames cover half of it: (3, 4).
  Tween* t = Tweens::To(&p, Vector3{6, 8, 0}, 5.0f)->SetSpeedBased()->SetEase(Ease::Linear);
  TweenHandle h = t;
  Step(10);
  EXPECT_NEAR(p.x, 3.0f, kTol);
  EXPECT_NEAR(p.y, 4.0f, kTol);
  elapsedAtHalf = h.Get()->ElapsedPercentage();
  EXPECT_NEAR(elapsedAtHalf, 0.5f, kTol);
  EXPECT_NEAR(h.Get()->Duration(), 2.0f, kTol);
  Step(10);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FLOAT_EQ(p.x, 6.0f);

  // Zero speed cannot be met: it ends at once instead of never.
  float f = 0;
  Tweens::To(&f, 5.0f, 0.0f)->SetSpeedBased();
  Step();
  EXPECT_FLOAT_EQ(f, 5.0f);
}

TEST_F(TweenTest, GameTimeOrRealTime) {
  float game = 0, real = 0;
  Tweens::To(&game, 1.0f, 1.0f)->SetEase(Ease::Linear);
  Tweens::To(&real, 1.0f, 1.0f)->SetEase(Ease::Linear)->SetUpdate(true);
  // A zero scale stops game time, so the first tween stands still while the one using
  // SetUpdate(true) goes on at full rate.
  Time::SetTimeScale(0.0f);
  Step(5);
  EXPECT_FLOAT_EQ(game, 0.0f);
  EXPECT_NEAR(real, 0.5f, kTol);
  Time::SetTimeScale(0.5f);
  // Five more frames give the game tween 5 * 0.1 * 0.5 = 0.25 s, and bring the real-time one to
  // its full second.
  Step(5);
  EXPECT_NEAR(game, 0.25f, kTol);
  EXPECT_FLOAT_EQ(real, 1.0f);
}

TEST_F(TweenTest, ElapsedPercentageOverCyclesAndPerCycle) {
  float v = 0;
  float seen = -1;
  Tween* t = Tweens::To(&v, 1.0f, 1.0f)->SetLoops(2)->SetEase(Ease::InCubic);
  // Reads the progress through a handle from inside the callback, so the handle must still reach
  // its tween during the last update, where 1.0 is expected.
  t->OnUpdate([&seen, h = TweenHandle(t)] { seen = h.Get()->ElapsedPercentage(); });
  TweenHandle h = t;
  EXPECT_EQ(h.Get()->ElapsedPercentage(), 0.0f);
  Step(5);
  EXPECT_NEAR(seen, 0.25f, kTol);  // raw time, not eased
  // Fifteen frames are 1.5 s of the 2 s total, hence 0.75. Passing false measures the current
  // cycle alone: 0.5 s into the second one.
  Step(10);
  EXPECT_NEAR(seen, 0.75f, kTol);
  EXPECT_NEAR(h.Get()->ElapsedPercentage(false), 0.5f, kTol);
  EXPECT_EQ(h.Get()->CompletedLoops(), 1);
  Step(5);
  EXPECT_FLOAT_EQ(seen, 1.0f);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  float a = 0, b = 0;
  std::vector<std::string> log;
  TweenHandle ha = Tweens::To(&a, 10.0f, 1.0f)->OnComplete([&] { log.push_back("a"); });
  TweenHandle hb = Tweens::To(&b, 10.0f, 1.0f)->OnComplete([&] { log.push_back("b"); });
  Step(3);
  float aBefore = a;
  // A plain Kill leaves the value where it was and calls nothing. Kill(true) jumps to the end and
  // fires OnComplete at once, without waiting for an update.
  ha.Kill();
  hb.Kill(true);
  EXPECT_FLOAT_EQ(a, aBefore);
  EXPECT_FLOAT_EQ(b, 10.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
  // Ending a tween that is already over does nothing, so "b" stays logged once.
  hb.Kill(true);
  hb.Complete();
  Step(10);
  EXPECT_FLOAT_EQ(a, aBefore);
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));

  // Completing a tween that has not started yet: it starts, reaches its end and completes, once.
  float c = 2;
  std::vector<std::string> clog;
  // The callback uses hc, which is assigned after the whole chain has returned. That works because
  // building the tween fires no callback; Complete below is the first thing that does.
  TweenHandle hc =
      Tweens::To(&c, 5.0f, 1.0f)->SetDelay(3.0f)->OnStart([&] { clog.push_back("start"); })->OnComplete([&] {
        clog.push_back("complete");
        hc.Kill(true);  // completing again from inside: no second completion
      });
  hc.Complete();
  EXPECT_FLOAT_EQ(c, 5.0f);
  EXPECT_EQ(clog, (std::vector<std::string>{"start", "complete"}));
  // Longer than the 30 delay frames and 10 running frames the tween would have taken, so a
  // leftover would show up here.
  Step(50);
  EXPECT_EQ(clog.size(), 2u);
}

TEST_F(TweenTest, CompletingAnEndlessLoopEndsItsCurrentCycle) {
  float v = 0;
  int completions = 0;
  TweenHandle h =
      Tweens::To(&v, 1.0f, 1.0f)->SetLoops(-1, LoopType::Restart)->OnComplete([&] { ++completions; });
  // Two full cycles and 0.3 s of the third. The loop has no end of its own, so completing it means
  // reaching the end value of this cycle and firing OnComplete once.
  Step(23);
  h.Kill(true);
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(h.IsActive());
}

// Has no behaviour; its instances serve as tween targets.
class Owner : public Component {};

TEST_F(TweenTest, KillByTarget) {
  auto* go = GameObject::Create("A");
  Owner* a = go->AddComponent<Owner>();
  // Two components on one object show that a tween belongs to the component given as target, not
  // to the whole GameObject: killing a's tweens leaves b's running.
  Owner* b = go->AddComponent<Owner>();
  float x = 0, y = 0, z = 0;
  int completions = 0;
  Tweens::To(&x, 1.0f, 1.0f)->SetTarget(a)->OnComplete([&] { ++completions; });
  Tweens::To(&y, 1.0f, 1.0f)->SetTarget(a)->OnComplete([&] { ++completions; });
  TweenHandle other = Tweens::To(&z, 1.0f, 1.0f)->SetTarget(b);
  EXPECT_TRUE(Tweens::IsTweening(a));
  EXPECT_EQ(Tweens::Kill(a, true), 2);
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_FLOAT_EQ(y, 1.0f);
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_TRUE(other.IsActive());
  // A null target matches nothing, so the tween on b is still there for the next line to count.
  EXPECT_EQ(Tweens::Kill(nullptr), 0);
  EXPECT_EQ(Tweens::Kill(b), 1);
  // No frame ran before the kill, so z shows that a killed tween does not get even its first
  // write.
  Step();
  EXPECT_FLOAT_EQ(z, 0.0f);
}

TEST_F(TweenTest, StopsWithoutFiringWhenItsTargetIsGone) {
  auto* go = GameObject::Create("Owner");
  Owner* owner = go->AddComponent<Owner>();
  float v = 0;
  int updates = 0, completions = 0, setterCalls = 0;
  TweenHandle h = Tweens::To([&] { return v; }, [&](float x) { v = x, ++setterCalls; }, 1.0f, 1.0f)
                      ->SetTarget(owner)
                      ->OnUpdate([&] { ++updates; })
                      ->OnComplete([&] { ++completions; });
  Step(3);
  EXPECT_EQ(updates, 3);
  Destroy(go);  // deferred to the end of this frame: this frame's update still runs
  Step();
  // The fourth write comes from the frame in which the object was still alive; later frames must
  // add none.
  EXPECT_EQ(setterCalls, 4);
  h.Kill(true);  // not gone yet from the handle's point of view, but the target is: nothing fires
  Step(20);
  EXPECT_EQ(setterCalls, 4);
  EXPECT_EQ(updates, 4);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(h.IsActive());

  // A transform shortcut stops the same way when its object is destroyed immediately.
  auto* mover = GameObject::Create("Mover");
  TweenHandle move =
      Tweens::Move(mover->transform(), Vector3{5, 0, 0}, 1.0f)->OnComplete([&] { ++completions; });
  Step(2);
  DestroyImmediate(mover);
  // Twice the length of the move, so a tween that kept running would have completed and been
  // counted.
  Step(20);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, TweensMadeOrKilledInsideCallbacksAreSafe) {
  float a = 0, b = 0, c = 0;
  std::vector<std::string> log;
  // Killed from inside another tween's callback, that is, while the update is working through the
  // tweens.
  TweenHandle hc = Tweens::To(&c, 1.0f, 1.0f);
  Tweens::To(&a, 1.0f, 0.2f)->OnComplete([&] {
    log.push_back("a done");
    hc.Kill();
    // Made inside the update: starts on the next one.
    Tweens::To(&b, 1.0f, 0.2f)
        ->SetEase(Ease::Linear)
        ->OnStart([&] { log.push_back("b starts"); })
        ->OnComplete([&] { log.push_back("b done"); });
    for (int i = 0; i < 300; ++i) Tweens::To(&c, 2.0f, 1.0f)->SetTarget(nullptr)->Kill();  // grows the pool
  });
  // The 0.2 s tween ends on frame 2 and creates b's tween there. That one starts on frame 3,
  // reaching 0.1 / 0.2 = 0.5, and ends on frame 4.
  Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a done"}));
  EXPECT_FLOAT_EQ(b, 0.0f);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a done", "b starts"}));
  EXPECT_NEAR(b, 0.5f, kTol);
  Step();
  EXPECT_EQ(log.back(), "b done");
  EXPECT_FALSE(hc.IsActive());

  // A tween that kills itself in its update callback, and one that replaces its own callback.
  float d = 0;
  int updates = 0, replaced = 0;
  Tween* self = Tweens::To(&d, 1.0f, 1.0f);
  self->OnUpdate([&, self] {
    ++updates;
    self->Kill();
  });
  Tween* swap = Tweens::To(&d, 1.0f, 1.0f);
  // The callback replaces itself while it is running. The first of the three frames runs the
  // original, so the counter runs on the other two.
  swap->OnUpdate([&replaced, swap] { swap->OnUpdate([&replaced] { ++replaced; }); });
  Step(3);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(replaced, 2);
}

TEST_F(TweenTest, LiveAcrossSceneLoads) {
  float v = 0;
  TweenHandle h = Tweens::To(&v, 1.0f, 1.0f)->SetEase(Ease::Linear);
  GameObject::Create("SceneObject");
  Step(2);
  // Tweens belong to the engine, not the scene. This one has no target, so unloading does not
  // interrupt it: 2 + 3 frames give 0.5.
  fx.engine().UnloadScene();
  Step(3);
  EXPECT_NEAR(v, 0.5f, kTol);
  EXPECT_TRUE(h.IsActive());
}

TEST_F(TweenTest, DelayedCallRunsFromTheUpdateOnGameTime) {
  std::vector<std::string> log;
  Tweens::DelayedCall(0.0f, [&] { log.push_back("zero"); });
  Tweens::DelayedCall(1.0f, [&] { log.push_back("one at " + std::to_string(Time::FrameCount())); });
  Tweens::DelayedCall(
      1.0f, [&] { log.push_back("real one at " + std::to_string(Time::FrameCount())); }, true);
  EXPECT_TRUE(log.empty());  // never inside the call, even with no delay
  // Set before the first frame, so the whole wait runs at half speed. The real-time call, made
  // with true as last argument, is due at frame 10 and the game-time one at frame 20.
  Time::SetTimeScale(0.5f);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"zero"}));
  Step(30);
  // One second of game time at half speed is two seconds of real time.
  EXPECT_EQ(log, (std::vector<std::string>{"zero", "real one at 10", "one at 20"}));
}

TEST_F(TweenTest, HandlesGoInertOnceTheTweenEnds) {
  float v = 0;
  TweenHandle old = Tweens::To(&v, 1.0f, 0.1f);
  Step(2);
  EXPECT_FALSE(old.IsActive());
  EXPECT_EQ(old.Get(), nullptr);
  // The pooled object is reused by the next tween; the old handle must not reach it.
  float w = 0;
  TweenHandle fresh = Tweens::To(&w, 1.0f, 1.0f);
  // If the old handle still reached the reused object, this would complete the new tween and set w
  // to 1.
  old.Kill(true);
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FLOAT_EQ(w, 0.0f);
  EXPECT_FALSE(TweenHandle().IsActive());
  TweenHandle none(nullptr);
  none.Kill();

  // A handle that outlives its engine.
  TweenHandle orphan;
  {
    EngineFixture other(0.1f);
    orphan = Tweens::To(&v, 1.0f, 1.0f);
    EXPECT_TRUE(orphan.IsActive());
  }
  // The tween died with its engine, so the handle must answer without touching it, even though the
  // fixture's own engine is still running.
  EXPECT_FALSE(orphan.IsActive());
  orphan.Kill();
}

TEST_F(TweenTest, PooledTweensAreReused) {
  std::vector<float> values(100);
  auto round = [&] {
    // A hundred tweens of two frames each; the third frame in Step(3) leaves room for the finished
    // ones to be returned before the next round.
    for (float& f : values) Tweens::To(&f, 1.0f, 0.2f);
    Step(3);
  };
  round();
  // The first round sets the high mark. Twenty more rounds make 2000 tweens, yet need no more than
  // a hundred at a time, so the count must not grow.
  size_t allocated = Tweens::Manager().AllocatedCount();
  for (int i = 0; i < 20; ++i) round();
  EXPECT_EQ(Tweens::Manager().AllocatedCount(), allocated);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, BadInputIsReportedAndInert) {
  // A rejected call still returns a tween object, so chained setters work without a null check.
  Tween* t = Tweens::To(static_cast<float*>(nullptr), 1.0f, 1.0f)->SetEase(Ease::OutBack)->SetDelay(1);
  EXPECT_FALSE(t->IsActive());
  EXPECT_TRUE(Log::Contains("needs the variable", LogLevel::Error));
  Tweens::To(
      std::function<float()>(), [](float) {}, 1.0f, 1.0f);
  EXPECT_TRUE(Log::Contains("needs both a getter and a setter", LogLevel::Error));
  Vector3 p{1, 2, 3};
  Tweens::To(&p, Vector3{1, std::nanf(""), 0}, 1.0f);
  EXPECT_TRUE(Log::Contains("not a finite number", LogLevel::Error));
  Step(20);
  EXPECT_EQ(p, (Vector3{1, 2, 3}));
  float v = 0;
  Tweens::To(&v, 1.0f, std::nanf(""))->SetDelay(-5)->SetLoops(-7);  // NaN duration: immediate; -7 = forever
  Step();
  EXPECT_FLOAT_EQ(v, 1.0f);
  Step();
  // The one left is the endless loop: the rejected tweens above are not counted, and it has to be
  // ended by KillAll.
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  Tweens::KillAll();
  // Settings that shape the timeline cannot change once it runs.
  float w = 0;
  Tween* running = Tweens::To(&w, 1.0f, 1.0f)->SetEase(Ease::Linear);
  Step();
  running->SetDelay(5)->SetLoops(3);
  EXPECT_TRUE(Log::Contains("cannot change once the tween started", LogLevel::Warning));
  // One frame plus nine is the original 1 s. Had the late delay or loop count been accepted, the
  // tween would still be active here.
  Step(9);
  EXPECT_FLOAT_EQ(w, 1.0f);
  EXPECT_FALSE(running->IsActive());
}

TEST_F(TweenTest, PausedTweensHold) {
  float v = 0;
  TweenHandle h = Tweens::To(&v, 1.0f, 1.0f)->SetEase(Ease::Linear);
  Step(2);
  h.Get()->Pause();
  Step(5);
  EXPECT_NEAR(v, 0.2f, kTol);
  h.Get()->Play();
  // The five paused frames do not count towards the elapsed time, so 2 + 3 frames give 0.5.
  Step(3);
  EXPECT_NEAR(v, 0.5f, kTol);
}

}  // namespace
}  // namespace platform
