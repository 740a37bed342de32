/*
 * Checks which adapter Services hands out: a local one by default, a fake once it is set, and a
 * new local one after null or Reset. The adapters outlive a single test, so the fixture resets
 * them in TearDown; otherwise a fake would leak into the next test.
 */
#include "platform/services/services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/local_attribution_sdk.h"
#include "platform/services/local_review_service.h"

namespace platform {
namespace {

// Keeps what it is given so a test can read it back. It counts as started once a non-empty token
// has arrived.
class FakeAttribution : public AttributionSdk {
 public:
  void Start(const AttributionConfig& config) override { token = config.appToken; }
  bool IsStarted() const override { return !token.empty(); }
  void TrackEvent(std::string_view e) override { events.emplace_back(e); }
  void Pause() override {}
  void Resume() override {}
  std::string token;
  std::vector<std::string> events;
};

class ServicesTest : public ::testing::Test {
 protected:
  void TearDown() override { Services::Reset(); }
};

TEST_F(ServicesTest, LocalAdaptersUntilAFakeIsSetAndAgainAfterNull) {
  // Casting the address gives null on a wrong type, where casting the reference would throw.
  EXPECT_NE(dynamic_cast<LocalAttributionSdk*>(&Services::Attribution()), nullptr);
  EXPECT_NE(dynamic_cast<LocalReviewService*>(&Services::Review()), nullptr);

  auto fake = std::make_shared<FakeAttribution>();
  Services::SetAttribution(fake);
  Services::Attribution().Start({.appToken = "abc"});
  Services::Attribution().TrackEvent("e1");
  EXPECT_EQ(fake->token, "abc");
  EXPECT_EQ(fake->events, std::vector<std::string>{"e1"});

  Services::SetAttribution(nullptr);
  EXPECT_NE(dynamic_cast<LocalAttributionSdk*>(&Services::Attribution()), nullptr);
  EXPECT_FALSE(Services::Attribution().IsStarted()) << "a fresh adapter, not the fake's state";
}

TEST_F(ServicesTest, ResetGivesFreshAdapters) {
  Services::Social().Initialize();
  EXPECT_TRUE(Services::Social().IsInitialized());
  Services::Reset();
  // Fetched again after Reset, because a reference taken earlier would not refer to the new
  // adapter.
  EXPECT_FALSE(Services::Social().IsInitialized());
}

}  // namespace
}  // namespace platform
