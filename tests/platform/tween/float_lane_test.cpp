// The manager plays plain float tweens from a lane of its own: the same tweens, driven the same way, must
// give the same values bit for bit, frame by frame, with the lane on or off.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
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

constexpr int kFrames = 260;

// What one run leaves behind. Two runs are compared entry by entry, and values are kept as bits
// because a plain float compare would take -0 for 0 and would never match two NaNs.
struct Trace {
  std::vector<std::vector<uint32_t>> values;    // per frame, every variable's bits
  std::vector<std::vector<std::string>> state;  // per frame, what the handles read
  std::vector<std::string> events;              // callbacks, in the order they fired
  int lanePeak = 0;
};

// Frame lengths: mostly 60 Hz, some slow frames, a stalled one, one longer than many short cycles.
float FrameDelta(int frame) {
  // Hits frames 11, 48, 85 and so on up to 233; neither 77 nor 140 is among them, so the order of
  // these checks does not matter.
  if (frame % 37 == 11) return 1.0f / 30.0f;
  if (frame == 77) return 0.0f;
  if (frame == 140) return 0.3f;
  return 1.0f / 60.0f;
}

struct LoopCase {
  int loops;
  LoopType type;
};
constexpr LoopCase kLoopCases[] = {{1, LoopType::Restart},  {3, LoopType::Restart},
                                   {3, LoopType::Yoyo},     {-1, LoopType::Yoyo},
                                   {-1, LoopType::Restart}, {2, LoopType::Incremental}};
constexpr size_t kLoopCaseCount = std::size(kLoopCases);
// Positions in kLoopCases, to be kept in step with that table. The script picks its grid tweens by
// these two cases, as an endless tween has not ended on its own when its frame comes.
constexpr size_t kEndlessYoyo = 3, kEndlessRestart = 4;

// Handle index of the tween of easing `ease`, loop case `loop` and variant `v` (after the first callback).
size_t Index(int ease, size_t loop, size_t v) {
  // The leading 1 skips the callback tween. Ease 7, loop case 3, variant 0 gives 1 + 7 * 6 * 2 + 3
  // * 2 + 0 = 91. The creation loops must stay nested as ease, loop case, variant for this to
  // hold.
  return 1 + static_cast<size_t>(ease) * kLoopCaseCount * 2 + loop * 2 + v;
}

// Plays the whole script once and records every frame. Apart from the lane switch, nothing in it
// may differ between two runs, or the traces would part for a reason of the test's own.
Trace Play(bool lane) {
  EngineFixture fx;
  Log::SetEcho(false);
  // Set before the first tween is made, so the whole run is played under one setting.
  Tweens::Manager().SetFloatLane(lane);
  Trace trace;
  // Sized once and never grown: the tweens are given pointers into this vector, and a reallocation
  // would leave them dangling. With the 31 easings of the ease table that is 31 * 6 * 2 + 16 = 388
  // floats, of which 381 are used.
  std::vector<float> values(kEaseCount * kLoopCaseCount * 2 + 16, 0.0f);
  std::vector<TweenHandle> handles;
  size_t next = 0;
  auto add = [&](Tween* t) {
    const size_t index = handles.size();
    t->OnComplete([&trace, index] { trace.events.push_back("complete " + std::to_string(index)); });
    handles.emplace_back(t);
  };
  auto with = [&handles](size_t i, auto f) {
    // A tween that has ended gives null here, and the step is then skipped.
    if (Tween* t = handles[i].Get()) f(t);
  };
  // Callbacks that, from inside the update, touch tweens after them (the first) or before them (the last)
  // in the running list.
  auto touch = [&with, &trace](uint64_t offset) {
    return [&with, &trace, offset] {
      const uint64_t f = Time::FrameCount() + offset;
      if (f == 20) with(Index(7, kEndlessYoyo, 0), [](Tween* t) { t->Pause(); });
      if (f == 21) with(Index(25, kEndlessYoyo, 0), [](Tween* t) { t->Pause(); });
      if (f == 30) with(Index(25, kEndlessYoyo, 0), [](Tween* t) { t->Play(); });
      if (f == 31) with(Index(7, kEndlessYoyo, 0), [](Tween* t) { t->Play(); });
      if (f == 35) with(Index(25, kEndlessYoyo, 1), [](Tween* t) { t->Kill(); });
      if (f == 36) with(Index(25, kEndlessRestart, 0), [](Tween* t) { t->Complete(); });
      if (f == 38)
        with(Index(25, kEndlessRestart, 1),
             [&trace](Tween* t) { trace.events.push_back(std::to_string(t->Elapsed())); });
    };
  };
  add(Tweens::To(&values[next++], 1.0f, 0.7f)->SetLoops(-1)->OnUpdate(touch(0)));
  for (int e = 0; e < kEaseCount; ++e) {
    for (const LoopCase& loop : kLoopCases) {
      for (int variant = 0; variant < 2; ++variant) {
        const size_t i = next++;
        // Starts run from 0 to 1, ends from 1 to 3 and durations from 0.05 to 1.42 s, in cycles of
        // 5, 3 and 11, so neighbours in the list differ.
        values[i] = 0.25f * static_cast<float>(i % 5);
        const float duration = 0.05f + 0.137f * static_cast<float>((i * 7) % 11);
        Tween* t = Tweens::To(&values[i], 3.0f - static_cast<float>(i % 3), duration)
                       ->SetEase(static_cast<Ease>(e))
                       ->SetLoops(loop.loops, loop.type);
        if (variant == 1) t->SetDelay(0.03f * static_cast<float>(i % 4))->SetUpdate(true);
        add(t);
      }
    }
  }
  // Beside them: cycles shorter than a frame, zero length, a long yoyo, custom overshoot, relative,
  // speed-based, and a variable tweened twice at once (the later tween wins).
  const size_t extra = next;
  add(Tweens::To(&values[next++], 1.0f, 0.004f)->SetLoops(-1, LoopType::Yoyo));
  add(Tweens::To(&values[next++], 1.0f, 0.0f)->SetLoops(-1));
  add(Tweens::To(&values[next++], 1.0f, 30.0f)->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::Linear));
  add(Tweens::To(&values[next++], 1.0f, 0.6f)->SetEase(Ease::OutBack, 3.0f)->SetLoops(4, LoopType::Yoyo));
  add(Tweens::To(&values[next++], 2.0f, 0.5f)->SetRelative()->SetLoops(2));
  add(Tweens::To(&values[next++], 4.0f, 3.0f)->SetSpeedBased()->SetLoops(3, LoopType::Yoyo));
  float* shared = &values[next++];
  add(Tweens::To(shared, 5.0f, 1.5f)->SetLoops(-1, LoopType::Yoyo));
  // Both tweens write the same float, so the result depends on the order in which they play, and
  // the lane has to keep that order.
  add(Tweens::To(shared, -5.0f, 0.9f)->SetLoops(3));
  add(Tweens::To(&values[next++], 1.0f, 0.7f)->SetLoops(-1)->OnUpdate(touch(100)));
  EXPECT_LE(next, values.size());

  for (int frame = 0; frame < kFrames; ++frame) {
    // Control from outside the update, before and after many tweens have ended and the list was squeezed.
    switch (frame) {
      case 10:
        Time::SetTimeScale(0.5f);
        break;
      case 25:
        Time::SetTimeScale(0.0f);
        break;
      case 40:
        Time::SetTimeScale(1.0f);
        break;
      case 50:
        with(Index(0, kEndlessRestart, 0), [](Tween* t) { t->Pause(); });
        with(Index(1, kEndlessYoyo, 1), [](Tween* t) { t->Kill(true); });
        with(Index(2, kEndlessYoyo, 0), [](Tween* t) { t->SetEase(Ease::InOutBounce); });
        break;
      case 60:
        with(Index(0, kEndlessRestart, 0), [](Tween* t) { t->Play(); });
        with(Index(3, kEndlessYoyo, 0),
             [&trace](Tween* t) { t->OnUpdate([&trace] { trace.events.push_back("update"); }); });
        with(Index(4, kEndlessYoyo, 1), [](Tween* t) { t->SetUpdate(false); });
        with(Index(5, kEndlessYoyo, 0), [](Tween* t) { t->SetEase(AnimationCurve()); });
        with(Index(6, kEndlessRestart, 1), [](Tween* t) { t->SetEase(AnimationCurve{{0, 0}, {1, 1}}); });
        break;
      case 90:
        handles[extra].Complete();
        handles[Index(5, kEndlessRestart, 0)].Kill();
        break;
      case 200:
        with(Index(6, kEndlessYoyo, 0), [](Tween* t) { t->Pause(); });
        with(Index(20, kEndlessRestart, 0), [](Tween* t) { t->SetEase(Ease::Linear); });
        handles[Index(25, kEndlessRestart, 1)].Kill(true);
        break;
      case 230:
        with(Index(6, kEndlessYoyo, 0), [](Tween* t) { t->Play(); });
        // Clears the list so that fresh tweens start on variables used before. Their two legs take
        // 0.4 + 0.02 * i seconds together, and the 30 frames left last about 0.517 s, as frame 233
        // counts double: the first six finish, the others are still running at the end.
        Tweens::KillAll(true);
        for (size_t i = 0; i < 40; ++i)
          add(Tweens::To(&values[i], 9.0f, 0.2f + 0.01f * static_cast<float>(i))
                  ->SetLoops(2, LoopType::Yoyo));
        break;
      default:
        break;
    }
    fx.engine().Tick(FrameDelta(frame));
    trace.lanePeak = std::max(trace.lanePeak, Tweens::Manager().LaneCount());
    std::vector<uint32_t> bits;
    for (float v : values) bits.push_back(std::bit_cast<uint32_t>(v));
    trace.values.push_back(std::move(bits));
    std::vector<std::string> state;
    for (const TweenHandle& h : handles) {
      Tween* t = h.Get();
      // Times are stored as bits, because to_string on a float keeps six decimals and would hide a
      // small drift.
      state.push_back(!t ? "gone"
                         : std::to_string(t->IsPlaying()) + " " + std::to_string(t->CompletedLoops()) + " " +
                               std::to_string(std::bit_cast<uint32_t>(t->Elapsed())) + " " +
                               std::to_string(std::bit_cast<uint32_t>(t->ElapsedPercentage(false))));
    }
    trace.state.push_back(std::move(state));
  }
  Time::SetTimeScale(1.0f);
  return trace;
}

TEST(FloatLaneTest, SameValuesEveryFrameWithTheLaneOnOrOff) {
  const Trace general = Play(false);
  const Trace laned = Play(true);
  EXPECT_EQ(general.lanePeak, 0);
  // Shows that the lane was really in use; without this, two runs down the general path would
  // agree and prove nothing.
  EXPECT_GT(laned.lanePeak, 200);
  ASSERT_EQ(general.values.size(), laned.values.size());
  for (size_t frame = 0; frame < general.values.size(); ++frame) {
    for (size_t i = 0; i < general.values[frame].size(); ++i)
      ASSERT_EQ(general.values[frame][i], laned.values[frame][i]) << "frame " << frame << ", variable " << i;
    for (size_t i = 0; i < general.state[frame].size(); ++i)
      ASSERT_EQ(general.state[frame][i], laned.state[frame][i]) << "frame " << frame << ", tween " << i;
  }
  EXPECT_EQ(general.events, laned.events);
  EXPECT_GT(general.events.size(), 100u);
}

TEST(FloatLaneTest, LanedTweensAnswerTheirHandles) {
  EngineFixture fx(0.1f);
  float v = 0, w = 0;
  TweenHandle h = Tweens::To(&v, 10.0f, 1.0f)->SetEase(Ease::Linear)->SetLoops(3, LoopType::Yoyo);
  TweenHandle k = Tweens::To(&w, 10.0f, 3.0f)->SetEase(Ease::Linear);
  // After 1.2 s h is 0.2 s into its second, backward leg, so v = 10 - 2 = 8. Elapsed(false) counts
  // within the leg, Elapsed() over all legs.
  fx.Step(12);
  ASSERT_EQ(Tweens::Manager().LaneCount(), 2);
  EXPECT_EQ(h.Get()->CompletedLoops(), 1);
  EXPECT_NEAR(h.Get()->Elapsed(false), 0.2f, 1e-5f);
  EXPECT_NEAR(h.Get()->Elapsed(), 1.2f, 1e-5f);
  EXPECT_NEAR(v, 8.0f, 1e-4f);
  // A paused tween leaves the lane at once but keeps its time. After Play it goes on from 0.2 s,
  // so one more frame gives v = 7.
  h.Get()->Pause();
  EXPECT_EQ(Tweens::Manager().LaneCount(), 1);
  fx.Step(3);
  EXPECT_NEAR(v, 8.0f, 1e-4f);
  EXPECT_NEAR(h.Get()->Elapsed(false), 0.2f, 1e-5f);
  h.Get()->Play();
  fx.Step();
  EXPECT_NEAR(v, 7.0f, 1e-4f);
  EXPECT_EQ(Tweens::Manager().LaneCount(), 2);
  // Completing writes the end value within the call, 1.6 s into a 3 s tween, without waiting for
  // the next frame.
  k.Complete();
  EXPECT_FLOAT_EQ(w, 10.0f);
  EXPECT_FALSE(k.IsActive());
  fx.Step();
  EXPECT_FLOAT_EQ(w, 10.0f);
  EXPECT_NEAR(v, 6.0f, 1e-4f);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  h.Kill();
  fx.Step();
  EXPECT_NEAR(v, 6.0f, 1e-4f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_EQ(Tweens::Manager().LaneCount(), 0);
}

}  // namespace
}  // namespace platform
