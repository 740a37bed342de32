#include "platform/services/async_operation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/services/async_operation_service.h"
#include "tests/platform/services/frame_probe.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

TEST(AsyncOperationTest, CallbacksRunOnceInOrderAndLateOnesRunAtOnce) {
  AsyncOperation op;
  std::vector<std::string> calls;
  op.OnCompleted([&](const AsyncOperation&) { calls.push_back("first"); });
  op.OnCompleted([&](const AsyncOperation&) {
    calls.push_back("second");
    // Added from inside a completion: the operation is done, so it runs at once.
    op.OnCompleted([&](const AsyncOperation&) { calls.push_back("nested"); });
  });
  EXPECT_FALSE(op.IsDone());
  op.Complete();
  op.Complete();
  op.Fail("too late");
  EXPECT_TRUE(op.IsDone());
  EXPECT_FALSE(op.HasError()) << "only the first completion counts";
  op.OnCompleted([&](const AsyncOperation&) { calls.push_back("late"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "nested", "late"}));
}

TEST(AsyncOperationTest, FailureCarriesItsReasonAndResultStaysDefault) {
  AsyncResult<int> op;
  op.Fail("");
  EXPECT_TRUE(op.HasError());
  EXPECT_FALSE(op.Error().empty()) << "a failure always says something";
  op.Complete(7);
  EXPECT_EQ(op.Result(), 0);

  AsyncResult<std::string> ok;
  ok.Complete("granted");
  EXPECT_TRUE(ok.IsDone());
  EXPECT_FALSE(ok.HasError());
  EXPECT_EQ(ok.Result(), "granted");
}

TEST(AsyncOperationTest, CallbackHoldingItsOperationDoesNotLeak) {
  // Under LeakSanitizer this fails if callbacks were kept after completion.
  auto op = std::make_shared<AsyncOperation>();
  op->OnCompleted([op](const AsyncOperation&) {});
  op->Complete();
}

class AsyncOperationServiceTest : public ::testing::Test {
 protected:
  tether::testing::EngineFixture fx;
  AsyncOperationService& service = fx.engine().Service<AsyncOperationService>();
};

TEST_F(AsyncOperationServiceTest, CompletesAtTheStartOfALaterFrameNeverTheSameOne) {
  auto op = std::make_shared<AsyncOperation>();
  bool doneInUpdate = false, doneInLateUpdate = false;
  int frame = 0;
  auto* probe = GameObject::Create("Probe")->AddComponent<testing::FrameProbe>();
  probe->onUpdate = [&] {
    ++frame;
    if (frame == 1) service.Schedule([op] { op->Complete(); });
    if (frame == 2) doneInUpdate = op->IsDone();
  };
  probe->onLateUpdate = [&] {
    if (frame == 1) doneInLateUpdate = op->IsDone();
  };
  fx.Step();
  EXPECT_FALSE(doneInLateUpdate) << "scheduled in Update, must not complete in the same frame";
  EXPECT_FALSE(op->IsDone());
  fx.Step();
  EXPECT_TRUE(doneInUpdate) << "done before the next frame's Update";
}

TEST_F(AsyncOperationServiceTest, WaitsTheGivenFramesAndWorkScheduledByACompletionWaitsAgain) {
  std::vector<int> completedAt;
  int frame = 0;
  service.Schedule([&] { completedAt.push_back(frame); }, 3);
  service.Schedule([&] {
    completedAt.push_back(frame);
    service.Schedule([&] { completedAt.push_back(frame); });
  });
  service.Schedule([&] { completedAt.push_back(frame); }, 0);  // at least one frame
  for (frame = 1; frame <= 4; ++frame) fx.Step();
  EXPECT_EQ(completedAt, (std::vector<int>{1, 1, 2, 3}));
  EXPECT_EQ(service.PendingCount(), 0u);
}

}  // namespace
}  // namespace platform
