/*
 * Takes LocalReviewService through its two steps, a request that yields a token and a launch that
 * spends it, and checks that both complete on a later frame than the call. The fixture tests move
 * time by hand with fx.Step, so exact frame numbers can be asserted. The last test has no fixture:
 * with no frames to wait for, the request has to fail inside the call.
 */
#include "platform/services/local_review_service.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/game_object.h"
#include "platform/services/services.h"
#include "tests/platform/services/frame_probe.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

class LocalReviewServiceTest : public ::testing::Test {
 protected:
  // gtest calls this before fx is destroyed, so the shared services are reset while the engine
  // still exists.
  void TearDown() override { Services::Reset(); }
  tether::testing::EngineFixture fx;
};

// The review steps as a per-frame poll, the way a routine on a persistent object would run them.
TEST_F(LocalReviewServiceTest, EachStepCompletesOnALaterFrameNotTheOneThatAskedForIt) {
  std::shared_ptr<AsyncResult<ReviewInfo>> request;
  std::shared_ptr<AsyncOperation> launch;
  int frame = 0, grantedFrame = 0, finishedFrame = 0;
  auto* probe = GameObject::Create("Checker")->AddComponent<testing::FrameProbe>();
  probe->onUpdate = [&] {
    ++frame;
    if (frame == 1) request = Services::Review().RequestReviewFlow();
    // The !launch test makes this a single launch; without it the branch would run again on frame
    // 3. Trace: request on frame 1, granted and launched on 2, finished on 3.
    if (request && request->IsDone() && !launch) {
      grantedFrame = frame;
      launch = Services::Review().LaunchReviewFlow(request->Result());
    }
    if (launch && launch->IsDone() && !finishedFrame) finishedFrame = frame;
  };
  probe->onLateUpdate = [&] {
    if (frame == 1) {
      EXPECT_FALSE(request->IsDone()) << "completed in the frame that asked for it";
    }
  };
  fx.Step(4);
  EXPECT_EQ(grantedFrame, 2);
  EXPECT_EQ(finishedFrame, 3);
  ASSERT_TRUE(launch);
  EXPECT_FALSE(request->HasError());
  EXPECT_FALSE(request->Result().token.empty());
  EXPECT_FALSE(launch->HasError());
  for (const char* text : {"Review: review flow requested", "Review: review flow granted",
                           "Review: review flow launched", "Review: review flow finished"})
    EXPECT_TRUE(Log::Contains(text, LogLevel::Info)) << text;
}

TEST_F(LocalReviewServiceTest, CompletionCallbackRunsOnALaterFrame) {
  LocalReviewService review(nullptr, {.frames = 2});
  auto request = review.RequestReviewFlow();
  int calledAt = 0;
  request->OnCompleted([&](const AsyncOperation&) { calledAt = static_cast<int>(Time::FrameCount()); });
  fx.Step(1);
  EXPECT_EQ(calledAt, 0);
  fx.Step(1);
  EXPECT_EQ(calledAt, 2);
}

TEST_F(LocalReviewServiceTest, RefusedRequestsAndUnknownOrReusedTokensFailLater) {
  LocalReviewService refused(nullptr, {.granted = false});
  auto request = refused.RequestReviewFlow();
  EXPECT_FALSE(request->IsDone());
  fx.Step();
  EXPECT_TRUE(request->HasError());
  EXPECT_TRUE(request->Result().token.empty());

  LocalReviewService review(nullptr);
  auto granted = review.RequestReviewFlow();
  fx.Step();
  ASSERT_FALSE(granted->HasError());
  auto first = review.LaunchReviewFlow(granted->Result());
  // Launched before a frame has passed, so the refusal can't depend on the first flow having
  // finished.
  auto reused = review.LaunchReviewFlow(granted->Result());
  auto forged = review.LaunchReviewFlow({"made-up"});
  EXPECT_FALSE(reused->IsDone());
  fx.Step();
  EXPECT_FALSE(first->HasError());
  EXPECT_TRUE(reused->HasError()) << "a token is good for one flow";
  EXPECT_TRUE(forged->HasError());
}

TEST(LocalReviewServiceNoEngineTest, WithoutAnEngineTheRequestFailsAtOnceInsteadOfHanging) {
  ASSERT_EQ(Engine::TryGet(), nullptr);
  // Clears earlier messages, so the error found below must come from this request.
  Log::Clear();
  LocalReviewService review(nullptr);
  auto request = review.RequestReviewFlow();
  EXPECT_TRUE(request->HasError());
  EXPECT_TRUE(Log::Contains("no running engine", LogLevel::Error));
}

}  // namespace
}  // namespace platform
