/*
 * Checks that a capture listener on a child hitbox passes capture calls on to the capture object
 * it refers to, and raises events of its own beside the object's. The fixture builds such a pair
 * and records the events of both in one list, so a test can compare which fired and in what order.
 * The steps inside a test build on each other: a capture changes what the next call raises, until
 * a reset. The last test leaves the reference unset.
 */
#include "game/capture/capture_listener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/rigidbody.h"
#include "tests/game/capture/capture_test_support.h"
#include "tests/support/engine_fixture.h"

namespace game::capture {
namespace {

using platform::GameObject;

// One list serves both components, which is what makes the order between their events visible.
struct Pair {
  CaptureObjectBase* object;
  CaptureListener* listener;
  std::vector<std::string> calls;
};

// Every event of the object and of the adapter writes its name to `calls`.
void Record(Pair& p) {
  // The name is captured by value because the parameter is gone when the event fires. The pair is
  // captured by reference, so it must stay at the same address while the events can fire.
  auto add = [&p](platform::Event<>& e, std::string name) { e.Add([&p, name] { p.calls.push_back(name); }); };
  add(p.object->OnPush(), "object.OnPush");
  add(p.object->OnCaptured(), "object.OnCaptured");
  add(p.object->OnCaptureReset(), "object.OnCaptureReset");
  add(p.object->OnCaptureStarted(), "object.OnCaptureStarted");
  add(p.listener->OnPush(), "listener.OnPush");
  add(p.listener->OnCaptured(), "listener.OnCaptured");
  add(p.listener->OnCaptureReset(), "listener.OnCaptureReset");
  add(p.listener->OnCaptureStarted(), "listener.OnCaptureStarted");
}

class CaptureListenerTest : public ::testing::Test {
 protected:
  // The body runs after the members are initialised, so the engine already exists when the objects
  // are created.
  CaptureListenerTest() {
    GameObject* root = GameObject::Create("Enemy");
    p.object = root->AddComponent<CaptureObjectBase>();
    p.object->captureResistance = 1;
    GameObject* limb = GameObject::Create("Hitbox", &root->transform());
    p.listener = limb->AddComponent<CaptureListener>();
    p.listener->captureObjectBase.Reset(p.object);
    Record(p);
  }
  tether::testing::EngineFixture fx{1.0f / 64.0f};
  Pair p;
};

TEST_F(CaptureListenerTest, ForwardsEachOperationInItsOwnOrder) {
  using Calls = std::vector<std::string>;
  fx.Step();

  // The listener's own started event must stay silent here; only a direct OnCaptureStart call
  // raises it.
  p.listener->TryCapture(1);
  EXPECT_EQ(p.calls, Calls{"object.OnCaptureStarted"}) << "TryCapture forwards only";
  p.calls.clear();

  p.listener->OnCaptureStart();
  EXPECT_EQ(p.calls, Calls{"listener.OnCaptureStarted"}) << "OnCaptureStart raises only its own event";
  p.calls.clear();

  p.listener->Capture();
  // The object comes first on a capture, while reset and push below raise the listener's event
  // first. The extra parentheses keep the comma in the braces from splitting the macro's
  // arguments.
  EXPECT_EQ(p.calls, (Calls{"object.OnCaptured", "listener.OnCaptured"}));
  p.calls.clear();
  // The object raises nothing for a repeated capture, but the listener does not check for that.
  p.listener->Capture();
  EXPECT_EQ(p.calls, Calls{"listener.OnCaptured"}) << "raised even when the object was already captured";
  p.calls.clear();

  p.listener->ResetCaptureProgress();
  EXPECT_EQ(p.calls, (Calls{"listener.OnCaptureReset", "object.OnCaptureReset"}));
  p.calls.clear();

  p.listener->Push();
  EXPECT_EQ(p.calls, (Calls{"listener.OnPush", "object.OnPush"}));
}

TEST_F(CaptureListenerTest, PropertiesReadTheObjectItStandsFor) {
  auto* body = p.object->gameObject().AddComponent<platform::Rigidbody>();
  p.object->pushableRigidbody.Reset(body);
  p.object->type = CaptureObjectTypes::Garbage;
  p.object->isPushable = true;
  p.object->instantCapture = true;
  fx.Step();
  p.listener->TryCapture(1);
  p.listener->Capture();

  EXPECT_EQ(p.listener->CaptureProgress(), 1.0f);
  EXPECT_EQ(p.listener->CaptureResistance(), 1.0f);
  EXPECT_TRUE(p.listener->IsCaptured());
  EXPECT_TRUE(p.listener->IsCaptureStarted());
  EXPECT_TRUE(p.listener->IsPushable());
  EXPECT_TRUE(p.listener->InstantCapture());
  // Still true after the capture, so this property does not tell whether the object has been
  // taken; IsCaptured does.
  EXPECT_TRUE(p.listener->IsCanCapture());
  EXPECT_EQ(p.listener->Type(), CaptureObjectTypes::Garbage);
  // The rigidbody sits on the object's own game object, so the expected transform is the parent's
  // and not the hitbox's.
  EXPECT_EQ(p.listener->PushableTransform(), &p.object->transform());
  EXPECT_EQ(p.listener->PushableRigidbody(), body);
}

TEST(CaptureListener, WithoutAnObjectItIsNotCapturableAndDoesNothing) {
  testing::QuietLog quiet;
  tether::testing::EngineFixture fx;
  auto* listener = GameObject::Create("Loose hitbox")->AddComponent<CaptureListener>();
  // The warning is expected as soon as the component is added, before any frame has run.
  EXPECT_TRUE(platform::Log::Contains("captureObjectBase", platform::LogLevel::Warning));
  EXPECT_FALSE(listener->IsCanCapture());
  EXPECT_EQ(listener->PushableTransform(), nullptr);
  int pushes = 0;
  listener->OnPush().Add([&] { ++pushes; });
  listener->TryCapture(1);
  listener->Capture();
  listener->Push();
  // Exactly one: Push raises the event without an object to forward to, and the two calls before
  // it add nothing.
  EXPECT_EQ(pushes, 1) << "its own event still fires";
}

}  // namespace
}  // namespace game::capture
