/*
 * Checks how coroutine routines are started, resumed, chained and ended, using frames of 0.1 s. A
 * test starts a routine on a host component, steps the fixture, and compares the frame numbers,
 * log lines and counters that the routine writes through references or pointers. Because Start
 * runs the body up to its first wait before it returns, some results are checked before any step.
 * FrameGuard turns the end of a coroutine frame into a number, which shows whether stopped, failed
 * and abandoned routines released their locals. Whatever a routine writes to must outlive its
 * frame.
 */
#include "platform/core/routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "tests/support/engine_fixture.h"

namespace platform {
namespace {

using tether::testing::EngineFixture;

class Host : public Component {};

// Counts the frames destroyed: a local of a routine is destroyed with the routine's frame.
struct FrameGuard {
  // Points to a counter owned by the test, which must still exist when the routine's frame is
  // destroyed.
  int* destroyed;
  ~FrameGuard() { ++*destroyed; }
};

uint64_t Frame() {
  return Time::FrameCount();
}

class RoutineTest : public ::testing::Test {
 protected:
  // fx is built before this body runs, so the engine is there when the object is made. The name
  // 'Host' also appears in the error text that CannotStartOnAnInactiveObject looks for.
  RoutineTest() : fx(0.1f) {
    Log::SetEcho(false);
    go = GameObject::Create("Host");
    host = go->AddComponent<Host>();
  }
  EngineFixture fx;
  GameObject* go = nullptr;
  Host* host = nullptr;
};

// Records the frame of the start and of each resume: 3 waits give 4 entries, 0 to 3 when started
// before the first step.
Routine CountFrames(std::vector<uint64_t>& seen, int frames) {
  seen.push_back(Frame());
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame{};
    seen.push_back(Frame());
  }
}

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceThenOncePerFrame) {
  std::vector<uint64_t> seen;
  RoutineHandle h = Routines::Start(*host, CountFrames(seen, 3));
  ASSERT_EQ(seen, (std::vector<uint64_t>{0}));
  EXPECT_TRUE(h.IsRunning());
  fx.Step(1);
  fx.Step(1);
  fx.Step(1);
  EXPECT_EQ(seen, (std::vector<uint64_t>{0, 1, 2, 3}));
  EXPECT_FALSE(h.IsRunning());
  // Further steps must not resume a routine that has ended.
  fx.Step(2);
  EXPECT_EQ(seen.size(), 4u);
}

// The frame order: Update, tweens, routines, LateUpdate. A routine started in Update does not resume in the
// routine phase of the same frame.
class Recorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  bool startInUpdate = false;
  void Update() override {
    log->push_back("Update " + std::to_string(Frame()));
    if (startInUpdate) {
      // Cleared before the start so that later updates do not start a second routine.
      startInUpdate = false;
      Routines::Start(*this, Body(log));
    }
  }
  void LateUpdate() override { log->push_back("LateUpdate " + std::to_string(Frame())); }
  static Routine Body(std::vector<std::string>* log) {
    log->push_back("routine starts " + std::to_string(Frame()));
    co_await NextFrame{};
    log->push_back("routine resumes " + std::to_string(Frame()));
  }
};

TEST_F(RoutineTest, ResumesBetweenUpdateAndLateUpdateFromTheNextFrame) {
  std::vector<std::string> log;
  auto* r = go->AddComponent<Recorder>();
  r->log = &log;
  r->startInUpdate = true;
  fx.Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"Update 1", "routine starts 1", "LateUpdate 1", "Update 2",
                                           "routine resumes 2", "LateUpdate 2"}));
}

Routine WaitThenMark(float seconds, bool real, uint64_t& doneAt) {
  if (real) {
    co_await WaitRealSeconds{seconds};
  } else {
    co_await WaitSeconds{seconds};
  }
  doneAt = Frame();
}

TEST_F(RoutineTest, TimedWaitsFollowTheirClock) {
  struct Case {
    const char* name;
    float seconds;
    bool real;
    float timeScale;
    uint64_t expectedFrame;  // frames are 0.1 s of real time
  };
  // Game time needs seconds / (0.1 * scale) frames, so 0.5 s at half speed takes 0.5 / 0.05 = 10.
  // Real time leaves the scale out: 0.3 s takes 3 frames even at scale 0.
  const Case cases[] = {
      {"game time", 0.5f, false, 1.0f, 5},
      {"game time at half speed", 0.5f, false, 0.5f, 10},
      {"zero waits a frame", 0.0f, false, 1.0f, 1},
      {"negative waits a frame", -3.0f, false, 1.0f, 1},
      {"real time ignores the scale", 0.5f, true, 0.25f, 5},
      {"real time while paused", 0.3f, true, 0.0f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the engine, because a routine still waiting holds a reference to it. Zero
    // also stands for not finished, which the stepping loop relies on.
    uint64_t doneAt = 0;
    EngineFixture local(0.1f);
    auto* h = GameObject::Create("H")->AddComponent<Host>();
    Time::SetTimeScale(c.timeScale);
    Routines::Start(*h, WaitThenMark(c.seconds, c.real, doneAt));
    // The limit of 20 frames makes a wait that never ends fail the test instead of hanging it.
    for (int i = 0; i < 20 && doneAt == 0; ++i) local.Step();
    EXPECT_EQ(doneAt, c.expectedFrame);
  }
}

TEST_F(RoutineTest, GameTimeWaitHoldsWhileTheTimeScaleIsZero) {
  uint64_t doneAt = 0;
  Time::SetTimeScale(0.0f);
  Routines::Start(*host, WaitThenMark(0.2f, false, doneAt));
  fx.Step(50);
  EXPECT_EQ(doneAt, 0u);
  Time::SetTimeScale(1.0f);
  fx.Step(2);
  // Frames 1 to 50 add nothing to the wait; frames 51 and 52 supply 0.1 s each.
  EXPECT_EQ(doneAt, 52u);
}

Routine WaitFor(WaitUntil until, uint64_t& doneAt) {
  co_await std::move(until);
  doneAt = Frame();
}

TEST_F(RoutineTest, WaitUntilIsCheckedOncePerFrameFromTheNextFrame) {
  int checks = 0;
  bool open = true;  // already true when the wait starts: still waits for the next frame
  uint64_t doneAt = 0;
  Routines::Start(*host, WaitFor(WaitUntil{[&] {
                                   ++checks;
                                   return open;
                                 }},
                                 doneAt));
  EXPECT_EQ(checks, 0);
  EXPECT_EQ(doneAt, 0u);
  fx.Step();
  EXPECT_EQ(doneAt, 1u);
  EXPECT_EQ(checks, 1);

  open = false;
  doneAt = 0;
  checks = 0;
  Routines::Start(*host, WaitFor(WaitUntil{[&] {
                                   ++checks;
                                   return open;
                                 }},
                                 doneAt));
  // The condition is asked once in each of frames 2 to 4 and stays false; frame 5 is the first to
  // see it true.
  fx.Step(3);
  EXPECT_EQ(checks, 3);
  open = true;
  fx.Step();
  EXPECT_EQ(doneAt, 5u);
}

class FakeOperation : public AsyncOperation {
 public:
  bool done = false;
  bool IsDone() const override { return done; }
};

// Takes the operation by reference, so the caller must keep it alive until the wait ends.
Routine AwaitOperation(const FakeOperation& op, uint64_t& doneAt) {
  co_await op;
  doneAt = Frame();
}

Routine AwaitShared(std::shared_ptr<FakeOperation> op, uint64_t& doneAt) {
  co_await std::move(op);  // the wait holds the only reference from here on
  doneAt = Frame();
}

TEST_F(RoutineTest, AsyncOperationIsPolledUntilDone) {
  FakeOperation op;
  uint64_t doneAt = 0;
  Routines::Start(*host, AwaitOperation(op, doneAt));
  fx.Step(4);
  EXPECT_EQ(doneAt, 0u);
  op.done = true;
  fx.Step();
  EXPECT_EQ(doneAt, 5u);

  // A shared operation is kept alive by the wait even when its maker lets go of it.
  auto shared = std::make_shared<FakeOperation>();
  std::weak_ptr<FakeOperation> weak = shared;
  uint64_t sharedAt = 0;
  // The argument is a copy, which the routine moves into its wait. After the reset below, that
  // wait is the one owner left, and the operation goes when the wait is over.
  Routines::Start(*host, AwaitShared(shared, sharedAt));
  shared->done = true;
  shared.reset();
  EXPECT_FALSE(weak.expired());
  fx.Step();
  EXPECT_EQ(sharedAt, 6u);
  EXPECT_TRUE(weak.expired());
}

// With frames at 0 there is no wait, so the child starts and ends inside its caller's resume.
Routine Child(std::vector<std::string>& log, int frames, int& destroyed) {
  FrameGuard guard{&destroyed};
  log.push_back("child starts");
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  log.push_back("child ends " + std::to_string(Frame()));
}

Routine Parent(std::vector<std::string>& log, int& destroyed) {
  FrameGuard guard{&destroyed};
  log.push_back("parent starts");
  co_await Child(log, 2, destroyed);
  log.push_back("parent after first child " + std::to_string(Frame()));
  co_await Child(log, 0, destroyed);  // ends at once: the parent goes on in the same resume
  log.push_back("parent ends " + std::to_string(Frame()));
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndTheCallerGoesOnWhenItEnds) {
  std::vector<std::string> log;
  int destroyed = 0;
  RoutineHandle h = Routines::Start(*host, Parent(log, destroyed));
  EXPECT_EQ(log, (std::vector<std::string>{"parent starts", "child starts"}));
  // The first child waits twice and ends in frame 2. The rest of the parent, with the whole second
  // child, follows in that same frame.
  fx.Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"parent starts", "child starts", "child ends 2",
                                           "parent after first child 2", "child starts", "child ends 2",
                                           "parent ends 2"}));
  EXPECT_FALSE(h.IsRunning());
  // Two children and the parent.
  EXPECT_EQ(destroyed, 3);
}

Routine WaitForever(int& destroyed) {
  FrameGuard guard{&destroyed};
  for (;;) co_await NextFrame{};
}

// Makes a chain two frames deep, so a stop that released just one of them would show as a count of
// 1 instead of 2.
Routine DeepForever(int& destroyed) {
  FrameGuard guard{&destroyed};
  co_await WaitForever(destroyed);
}

Routine WaitOther(RoutineHandle other, std::vector<std::string>& log) {
  log.push_back("waiting");
  co_await other;
  log.push_back("other ended " + std::to_string(Frame()));
}

TEST_F(RoutineTest, WaitsForAnotherRoutineToEnd) {
  std::vector<uint64_t> seen;
  std::vector<std::string> log;
  RoutineHandle counter = Routines::Start(*host, CountFrames(seen, 3));
  Routines::Start(*host, WaitOther(counter, log));
  fx.Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"waiting"}));
  // The counter ends in frame 3 and its waiter resumes in that same frame.
  fx.Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"waiting", "other ended 3"}));

  // Stopped counts as ended; one that already ended does not hold the caller at all.
  log.clear();
  int destroyed = 0;
  RoutineHandle forever = Routines::Start(*host, WaitForever(destroyed));
  Routines::Start(*host, WaitOther(forever, log));
  // The waiter is not resumed from inside this call; it goes on in the next step, frame 4.
  forever.Stop();
  fx.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"waiting", "other ended 4"}));
  log.clear();
  // The counter ended back in frame 3, so this await does not suspend and both lines are in the
  // log without a step.
  Routines::Start(*host, WaitOther(counter, log));
  EXPECT_EQ(log, (std::vector<std::string>{"waiting", "other ended 4"}));
}

TEST_F(RoutineTest, StoppingDestroysEveryFrameOfTheChain) {
  int destroyed = 0;
  RoutineHandle h = Routines::Start(*host, DeepForever(destroyed));
  fx.Step(3);
  EXPECT_TRUE(h.IsRunning());
  EXPECT_EQ(destroyed, 0);
  // Stopped from outside while it waits, the chain loses both frames before Stop returns.
  Routines::Stop(h);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(destroyed, 2);
  h.Stop();  // stale: nothing happens
  fx.Step();
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(Routines::RunningCount(), 0);
}

// self is read only after the first wait. The test assigns the handle when Start returns, so the
// part of the body that runs inside Start must not use it.
Routine StopsItself(RoutineHandle* self, int& destroyed, int& after) {
  FrameGuard guard{&destroyed};
  co_await NextFrame{};
  self->Stop();
  ++after;  // runs: a routine stopped from inside goes on to its next wait, then is destroyed there
  co_await NextFrame{};
  ++after;
}

TEST_F(RoutineTest, RoutineCanStopItself) {
  int destroyed = 0, after = 0;
  RoutineHandle h;
  h = Routines::Start(*host, StopsItself(&h, destroyed, after));
  fx.Step(3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(h.IsRunning());
}

// Destroying the host, or deactivating its object or a parent, ends its routines for good.
// Disabling just the component leaves them running.
TEST_F(RoutineTest, StopsWhenTheHostGoesAway) {
  struct Case {
    const char* name;
    void (*act)(GameObject* go, Host* host);
    bool stops;
    bool objectSurvives;
  };
  const Case cases[] = {
      {"host destroyed", [](GameObject*, Host* h) { Destroy(h); }, true, true},
      {"object destroyed", [](GameObject* go, Host*) { Destroy(go); }, true, false},
      {"object deactivated", [](GameObject* go, Host*) { go->SetActive(false); }, true, true},
      {"parent deactivated",
       [](GameObject* go, Host*) { go->transform().Parent()->gameObject().SetActive(false); }, true, true},
      {"component disabled only", [](GameObject*, Host* h) { h->SetEnabled(false); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int destroyed = 0;  // outlives the engine, which destroys the routines still waiting
    std::vector<uint64_t> seen;
    EngineFixture local(0.1f);
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", &parent->transform());
    Host* h = child->AddComponent<Host>();
    RoutineHandle deep = Routines::Start(*h, DeepForever(destroyed));
    RoutineHandle counting = Routines::Start(*h, CountFrames(seen, 100));
    local.Step(2);
    c.act(child, h);
    // Destroy is deferred to the end of the frame, so a routine may still run once more. The count
    // is taken after this step, and from then on it must not grow.
    local.Step(1);
    size_t seenAtStop = seen.size();
    local.Step(3);
    EXPECT_EQ(!deep.IsRunning(), c.stops);
    EXPECT_EQ(!counting.IsRunning(), c.stops);
    // Counts the two frames of DeepForever; CountFrames has no guard.
    EXPECT_EQ(destroyed, c.stops ? 2 : 0);
    if (c.stops) {
      EXPECT_EQ(seen.size(), seenAtStop);
      // Reactivating does not bring a stopped routine back.
      if (c.objectSurvives) {
        child->SetActive(true);
        parent->SetActive(true);
      }
      local.Step(2);
      EXPECT_EQ(seen.size(), seenAtStop);
    }
  }
}

Routine DeactivatesOwnObject(GameObject* go, int& destroyed, int& after) {
  FrameGuard guard{&destroyed};
  go->SetActive(false);
  ++after;
  co_await NextFrame{};
  ++after;
}

TEST_F(RoutineTest, DeactivatingItsOwnObjectStopsAtTheNextWait) {
  int destroyed = 0, after = 0;
  // The body runs inside Start, so the deactivation, the stop at the first wait and the
  // destruction of the frame are all over when Start returns. The current run goes on as far as
  // that wait, which is why after reaches 1 but not 2.
  RoutineHandle h = Routines::Start(*host, DeactivatesOwnObject(go, destroyed, after));
  EXPECT_EQ(after, 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  go->SetActive(false);
  int destroyed = 0;
  // The start is refused with a logged error and a handle that is not running.
  RoutineHandle h = Routines::Start(*host, WaitForever(destroyed));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(Log::Contains("cannot start on 'Host'", LogLevel::Error));
  EXPECT_EQ(destroyed, 0);  // never ran: its body's locals were never made
  EXPECT_EQ(Routines::RunningCount(), 0);
}

Routine Throws(int& destroyed) {
  FrameGuard guard{&destroyed};
  co_await NextFrame{};
  throw std::runtime_error("broken data");
}

Routine CallsThrower(int& destroyed, bool& after) {
  FrameGuard guard{&destroyed};
  co_await Throws(destroyed);
  after = true;
}

// The exception is not passed on to the caller's code: after stays false, yet the frames of both
// thrower and caller are destroyed, giving 2.
TEST_F(RoutineTest, AnExceptionIsLoggedAndStopsTheWholeChain) {
  int destroyed = 0;
  bool after = false;
  RoutineHandle h = Routines::Start(*host, CallsThrower(destroyed, after));
  fx.Step();
  EXPECT_FALSE(h.IsRunning());
  EXPECT_FALSE(after);
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(Log::Contains("broken data", LogLevel::Error));
  fx.Step();  // the scheduler goes on
}

TEST_F(RoutineTest, StopAllStopsOnlyThatHostsRoutines) {
  // A second host on the same object shows that StopAll goes by component, not by game object.
  Host* other = go->AddComponent<Host>();
  int mine = 0, theirs = 0;
  Routines::Start(*host, WaitForever(mine));
  Routines::Start(*host, WaitForever(mine));
  RoutineHandle kept = Routines::Start(*other, WaitForever(theirs));
  // The result is the number of routines stopped.
  EXPECT_EQ(Routines::StopAll(*host), 2);
  EXPECT_EQ(mine, 2);
  EXPECT_TRUE(kept.IsRunning());
  fx.Step();
  EXPECT_EQ(Routines::RunningCount(), 1);
  kept.Stop();  // before `theirs` goes out of scope
  EXPECT_EQ(theirs, 1);
}

// Waits a frame first, so that the test has stored the handle by the time it is read.
Routine WaitsForItself(RoutineHandle* self, bool& after) {
  co_await NextFrame{};
  co_await *self;
  after = true;
}

TEST_F(RoutineTest, WaitingForItselfIsReportedAndDoesNotHang) {
  bool after = false;
  RoutineHandle h;
  h = Routines::Start(*host, WaitsForItself(&h, after));
  fx.Step();
  // The wait on itself is dropped with an error, and the routine goes on in the same frame.
  EXPECT_TRUE(after);
  EXPECT_TRUE(Log::Contains("cannot wait for itself", LogLevel::Error));
}

TEST_F(RoutineTest, RoutinesStillWaitingWhenTheEngineGoesAreDestroyed) {
  int destroyed = 0;
  {
    EngineFixture local(0.1f);
    Host* h = GameObject::Create("H")->AddComponent<Host>();
    Routines::Start(*h, DeepForever(destroyed));
    local.Step(2);
  }
  // Leaving the block destroys the engine, and with it both frames of the waiting chain.
  EXPECT_EQ(destroyed, 2);
}

TEST_F(RoutineTest, AnUnstartedRoutineIsDestroyedUnrun) {
  int destroyed = 0;
  {
    Routine r = WaitForever(destroyed);
    EXPECT_TRUE(r.Valid());
  }
  // Still 0 because the body had not begun and so no guard was made. A count of 1 would mean that
  // creating a routine already runs it.
  EXPECT_EQ(destroyed, 0);
}

}  // namespace
}  // namespace platform
