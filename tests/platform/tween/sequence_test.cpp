/*
 * Plays sequences, which are timelines of tweens, intervals and callbacks, and checks their values
 * and the order and frame of their callbacks. The fixture runs frames of 0.1 s, so frame n stands
 * for n * 0.1 s of a sequence made at the start of a test. Tweens are mostly linear, so that
 * values can be worked out by hand, and many callbacks write their name and frame into a shared
 * log. A sequence has to be built before the first step that plays it, since a running one takes
 * no further items.
 */
#include "platform/tween/sequence.h"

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

constexpr float kTol = 1e-4f;

class SequenceTest : public ::testing::Test {
 protected:
  SequenceTest() : fx(0.1f) { Log::SetEcho(false); }
  void Step(int frames = 1) { fx.Step(frames); }
  // "<what> <frame>"
  std::function<void()> Mark(std::string what) {
    // The frame is read when the callback fires, not when it is made. The lambda holds this, so it
    // must not be called after the fixture is gone.
    return [this, what] { log.push_back(what + " " + std::to_string(Time::FrameCount())); };
  }
  Tween* Linear(float* v, float end, float duration) {
    return Tweens::To(v, end, duration)->SetEase(Ease::Linear);
  }
  EngineFixture fx;
  std::vector<std::string> log;
};

TEST_F(SequenceTest, LayoutOfAppendJoinInsertIntervalsAndCallbacks) {
  float a = 0, b = 0, c = 0, d = 0;
  Sequence* s = Tweens::NewSequence();
  s->Append(Linear(&a, 1, 1.0f)->OnStart(Mark("a")))                                 // 0 .. 1
      ->Join(Linear(&b, 1, 0.5f)->OnStart(Mark("b")))                                // 0 .. 0.5
      ->AppendInterval(0.5f)                                                         // .. 1.5
      ->AppendCallback(Mark("callback"))                                             // 1.5
      ->Append(Linear(&c, 1, 0.5f)->OnStart(Mark("c"))->OnComplete(Mark("c done")))  // 1.5 .. 2
      ->Insert(0.3f, Linear(&d, 1, 0.2f)->OnStart(Mark("d")))                        // 0.3 .. 0.5
      ->InsertCallback(0.75f, Mark("inserted"))
      ->OnStart(Mark("sequence"))
      ->OnComplete(Mark("sequence done"));
  // This is the end of c; d and the inserted callback lie inside the timeline and do not lengthen
  // it.
  EXPECT_FLOAT_EQ(s->Length(), 2.0f);
  Step(25);
  // 0.75 s falls between frames 7 and 8 and fires on 8. At 1.5 s the callback comes before c,
  // which was appended after it. The five frames played past the end show that nothing fires
  // twice.
  EXPECT_EQ(log, (std::vector<std::string>{"sequence 1", "a 1", "b 1", "d 3", "inserted 8", "callback 15",
                                           "c 15", "c done 20", "sequence done 20"}));
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(d, 1.0f);
}

TEST_F(SequenceTest, ItsOwnDelayHoldsTheWholeTimeline) {
  float a = 0;
  Tweens::NewSequence()
      ->InsertCallback(0.0f, Mark("at zero"))
      ->Append(Linear(&a, 1, 1.0f))
      ->SetDelay(0.3f)
      ->OnStart(Mark("start"));
  Step(2);
  EXPECT_TRUE(log.empty());
  EXPECT_FLOAT_EQ(a, 0.0f);
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start 3", "at zero 3"}));
  // 0.8 s have passed, 0.3 of them in the delay, so a is halfway.
  Step(5);
  EXPECT_NEAR(a, 0.5f, kTol);
}

TEST_F(SequenceTest, JoinGoesWithTheLastInsertedTween) {
  float a = 0, b = 0;
  Sequence* s = Tweens::NewSequence();
  // Join takes the start of the inserted tween, 0.5, not the start of the interval at 0 nor the
  // end of the timeline at 1.5, so b starts on frame 5.
  s->AppendInterval(1.0f)->Insert(0.5f, Linear(&a, 1, 1.0f))->Join(Linear(&b, 1, 1.0f)->OnStart(Mark("b")));
  Step(6);
  EXPECT_EQ(log, (std::vector<std::string>{"b 5"}));
  EXPECT_NEAR(b, a, kTol);
}

TEST_F(SequenceTest, NestedTweenStartsAfterItsOwnDelay) {
  // A step jump inserted at 0 with its own start delay of 0.1 s, and a call at 4.25 s: the call comes while
  // the jump is still in the air, and the jump lands at 5.1 s.
  auto* coin = GameObject::Create("Coin");
  coin->SetActive(false);
  bool collectable = false;
  Sequence* s = Tweens::NewSequence();
  s->Insert(0.0f, Tweens::Jump(coin->transform(), {2, 0, 0}, 5.0f, 1, 5.0f)->SetDelay(0.1f)->OnStart([&] {
     coin->SetActive(true);
     log.push_back("jump starts " + std::to_string(Time::FrameCount()));
   }))
      ->InsertCallback(5.0f * 0.85f, [&] { collectable = true; })
      ->OnComplete(Mark("landed"));
  // The nested delay counts towards the length: 0.1 + 5.0.
  EXPECT_FLOAT_EQ(s->Length(), 5.1f);
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"jump starts 1"}));
  EXPECT_TRUE(coin->ActiveSelf());
  Step(41);
  EXPECT_FALSE(collectable);
  Step(1);
  EXPECT_TRUE(collectable);  // at 4.3 s, the first frame at or past 4.25 s
  EXPECT_GT(coin->transform().Position().y, 0.5f);
  Step(8);
  EXPECT_EQ(log.back(), "landed 51");
}

TEST_F(SequenceTest, NestedTweensReadTheirStartWhenReached) {
  // Zoom out and back: the second tween starts from where the first ended.
  float distance = 10;
  const float d0 = distance;
  Sequence* s = Tweens::NewSequence();
  s->Append(Linear(&distance, 16, 0.5f))->Append(Linear(&distance, d0, 0.5f));
  Step(5);
  EXPECT_NEAR(distance, 16.0f, kTol);
  // 0.2 s into a 0.5 s tween is 0.4 of the way from 16 back to 10. Had the start been read when
  // the tween was built, it would be 10 and nothing would move.
  Step(2);
  EXPECT_NEAR(distance, 16.0f - 6.0f * 0.4f, kTol);
  Step(3);
  EXPECT_FLOAT_EQ(distance, d0);
  EXPECT_FALSE(TweenHandle(s).IsActive());
}

TEST_F(SequenceTest, RestartLoopsRewindAndFireCallbacksEveryCycle) {
  float a = 0, b = 0;
  int calls = 0, completions = 0, nestedCompletions = 0;
  Sequence* s = Tweens::NewSequence();
  s->Append(Linear(&a, 1, 0.5f)->OnComplete([&] { ++nestedCompletions; }))
      ->Append(Linear(&b, 1, 0.5f))
      ->InsertCallback(0.0f, [&] { ++calls; })
      ->SetLoops(3)
      ->OnComplete([&] { ++completions; });
  Step(12);  // 0.2 s into the second cycle: b was rewound to its start
  EXPECT_NEAR(a, 0.4f, kTol);
  EXPECT_FLOAT_EQ(b, 0.0f);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(nestedCompletions, 1);
  // A cycle lasts 1 s, so 30 frames are three of them. The nested completion counts once a cycle,
  // the sequence's own only once, after the last.
  Step(18);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(nestedCompletions, 3);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(SequenceTest, YoyoPlaysBackwardAndCallsOnlyForward) {
  float a = 0;
  int calls = 0;
  Sequence* s = Tweens::NewSequence();
  s->Append(Linear(&a, 1, 1.0f))->InsertCallback(0.5f, [&] { ++calls; })->SetLoops(3, LoopType::Yoyo);
  Step(13);
  EXPECT_NEAR(a, 0.7f, kTol);
  EXPECT_EQ(calls, 1);
  // Frame 20 ends the backward leg, which passed 0.5 s without a call. The third leg runs forward
  // again and brings the second call.
  Step(7);
  EXPECT_NEAR(a, 0.0f, kTol);
  EXPECT_EQ(calls, 1);
  Step(10);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_EQ(calls, 2);
}

TEST_F(SequenceTest, EasingWarpsTheSequenceTime) {
  float a = 0;
  // Halfway through, InQuad gives 0.5^2 = 0.25, and that is the time the linear nested tween sees.
  Tweens::NewSequence()->Append(Linear(&a, 1, 1.0f))->SetEase(Ease::InQuad);
  Step(5);
  EXPECT_NEAR(a, 0.25f, kTol);
}

TEST_F(SequenceTest, KillWithCompletingRunsToTheEnd) {
  float a = 0, b = 0;
  int calls = 0;
  Sequence* s = Tweens::NewSequence();
  s->Append(Linear(&a, 1, 1.0f))
      ->Append(Linear(&b, 1, 1.0f)->OnComplete(Mark("b done")))
      ->AppendCallback([&] { ++calls; })
      ->OnComplete(Mark("done"));
  TweenHandle h = s;
  Step(3);
  // Everything left runs inside this call: b had not started, yet it ends and reports, and both
  // log entries still carry frame 3. The nested completion comes before that of the sequence.
  h.Kill(true);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"b done 3", "done 3"}));
  Step(30);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.size(), 2u);

  // Without completing, nothing more happens.
  float c = 0;
  TweenHandle k = Tweens::NewSequence()->Append(Linear(&c, 1, 1.0f))->AppendCallback([&] { ++calls; });
  Step(3);
  k.Kill();
  Step(20);
  EXPECT_NEAR(c, 0.3f, kTol);
  EXPECT_EQ(calls, 1);
}

// Gives SetTarget a component that goes away with its object.
class Owner : public Component {};

TEST_F(SequenceTest, TargetsGoneStopTheSequenceOrSkipTheNestedTween) {
  auto* go = GameObject::Create("Owner");
  Owner* owner = go->AddComponent<Owner>();
  int calls = 0;
  TweenHandle h =
      Tweens::NewSequence()->AppendInterval(1.0f)->AppendCallback([&] { ++calls; })->SetTarget(owner);
  Step(3);
  DestroyImmediate(go);
  Step(20);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(h.IsActive());

  // A nested tween whose object goes is skipped; the rest of the sequence plays on.
  auto* mover = GameObject::Create("Mover");
  float after = 0;
  Tweens::NewSequence()
      ->Append(Tweens::Move(mover->transform(), {1, 0, 0}, 1.0f)->OnComplete([&] { ++calls; }))
      ->Append(Linear(&after, 1, 0.5f))
      ->OnComplete(Mark("done"));
  Step(2);
  // The tween is dropped without its OnComplete but keeps its second on the timeline: the sequence
  // was made after frame 23 and lasts 1.5 s, hence frame 38.
  DestroyImmediate(mover);
  Step(20);
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(after, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"done 38"}));
}

TEST_F(SequenceTest, NestedSequences) {
  float a = 0, b = 0;
  int inner = 0;
  Sequence* child = Tweens::NewSequence();
  child->Append(Linear(&a, 1, 0.5f))->AppendCallback([&] { ++inner; })->SetLoops(2);
  Sequence* s = Tweens::NewSequence();
  s->AppendInterval(0.5f)->Append(child)->Append(Linear(&b, 1, 0.5f));
  // 0.5 for the interval, 2 * 0.5 for the child with its loops and 0.5 for b.
  EXPECT_FLOAT_EQ(s->Length(), 2.0f);
  Step(8);  // 0.3 s into the child's first cycle
  EXPECT_NEAR(a, 0.6f, kTol);
  // 1.3 s less the 0.5 s interval is 0.8 s in the child, which is 0.3 s past its first cycle, so a
  // reads 0.6 again.
  Step(5);  // 0.3 s into its second cycle
  EXPECT_NEAR(a, 0.6f, kTol);
  EXPECT_EQ(inner, 1);
  Step(7);
  EXPECT_EQ(inner, 2);
  EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(SequenceTest, BuildingRulesAreEnforced) {
  float a = 0, b = 0;
  Sequence* s = Tweens::NewSequence();
  Tween* t = Linear(&a, 1, 1.0f);
  s->Append(t);
  Sequence* other = Tweens::NewSequence();
  other->Append(t);  // already in a sequence
  EXPECT_EQ(other->ItemCount(), 0);
  s->Append(s);  // itself
  EXPECT_EQ(s->ItemCount(), 1);
  // Adds nothing: the length below is the 1.0 of t plus 0.5 for a single pass of the endless
  // tween.
  s->Append(nullptr);
  Tween* endless = Linear(&b, 1, 0.5f)->SetLoops(-1);
  s->Append(endless);  // plays once inside
  EXPECT_FLOAT_EQ(s->Length(), 1.5f);
  t->Kill();  // a nested tween ends with its sequence only
  EXPECT_TRUE(t->IsActive());
  Step();
  s->AppendInterval(3.0f);  // too late: it runs
  EXPECT_FLOAT_EQ(s->Length(), 1.5f);
  Tween* started = Linear(&b, 2, 1.0f);
  // This step starts the tween on its own, and after that a sequence refuses it.
  Step();
  Tweens::NewSequence()->Append(started);
  EXPECT_TRUE(Log::Contains("cannot loop forever", LogLevel::Warning));
  EXPECT_TRUE(Log::Contains("has not started", LogLevel::Warning));
  EXPECT_TRUE(Log::Contains("cannot add an interval", LogLevel::Warning));
  EXPECT_TRUE(Log::Contains("cannot contain itself", LogLevel::Error));
}

TEST_F(SequenceTest, SlowMotionStretchesItsOwnHold) {
  // A sequence on game time that lowers the time scale holds for duration / scale of real time.
  Time::SetTimeScale(1.0f);
  int holdStart = 0, holdEnd = 0;
  Tweens::NewSequence()
      ->Append(
          Tweens::To([] { return Time::TimeScale(); }, [](float s) { Time::SetTimeScale(s); }, 0.2f, 0.1f)
              ->OnComplete([&] { holdStart = static_cast<int>(Time::FrameCount()); }))
      ->AppendInterval(0.5f)
      ->Append(
          Tweens::To([] { return Time::TimeScale(); }, [](float s) { Time::SetTimeScale(s); }, 1.0f, 0.1f)
              ->OnStart([&] { holdEnd = static_cast<int>(Time::FrameCount()); }));
  // At scale 0.2 a frame is worth 0.02 s of game time, so the hold takes 0.5 / 0.02 = 25 frames
  // and the 0.1 s rise about five more; 40 frames leave room for both.
  Step(40);
  EXPECT_EQ(holdStart, 1);
  EXPECT_NEAR(holdEnd - holdStart, 25, 1);  // 0.5 s at 0.2: 2.5 s of 0.1 s frames
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace platform
