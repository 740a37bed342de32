/*
 * Runs coroutines across frames. A co_await becomes a RoutineWait, which await_suspend stores in
 * the RoutineState shared by a routine and its nested routines; the Routines phase tests that wait
 * with Due and continues the innermost frame through Resume. The scheduler's list owns the states,
 * while handles hold them weakly and promises point to them raw. Destroy frees the frames and may
 * run only while the routine is suspended, so a stop requested from inside is kept as a flag until
 * Resume has control again.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

namespace detail {
struct RoutineState {
  RoutineScheduler* scheduler = nullptr;
  Ref<Component> host;
  std::vector<Routine::Handle> stack;  // the routine first, the nested routine running now last
  RoutineWait wait;
  uint64_t suspendFrame = 0;
  bool running = false;  // inside resume()
  bool finished = false;
  bool failed = false;
  bool stopRequested = false;
  bool done = false;  // frames destroyed
};
}  // namespace detail

namespace {
// Frame deltas are floats summed in double: allow for their rounding when a wait is due.
constexpr double kTimeEpsilon = 1e-6;

// The order matters: a host that is gone must not be asked for its game object.
bool HostGone(const detail::RoutineState& s) {
  Component* c = s.host.Get();
  return !c || !c->IsAlive() || !c->gameObject().ActiveInHierarchy();
}

Routine::WaitAwaiter MakeWait(detail::RoutineWait::Kind kind) {
  Routine::WaitAwaiter a;
  a.wait.kind = kind;
  return a;
}

// NaN, negative and zero durations all become 0, so such a wait is due in the next frame's phase.
double SafeSeconds(float s) {
  return s == s && s > 0.0f ? s : 0.0;
}
}  // namespace

// ------------------------------------------------------------------------------------------ awaiting

bool Routine::WaitAwaiter::await_ready() const noexcept {
  if (wait.kind != detail::RoutineWait::Kind::Routine) return false;
  auto other = wait.routine.lock();
  return !other || other->done || other->finished;
}

// The wait moves from the awaiter into the shared state, where Due reads it. For timed waits,
// until arrives as a duration and becomes an absolute time here: WaitSeconds{0.5f} awaited at game
// time 10 is due at 10.5.
void Routine::WaitAwaiter::await_suspend(Handle h) noexcept {
  detail::RoutineState* s = h.promise().state;
  s->wait = std::move(wait);
  const TimeState& time = s->scheduler->GetEngine().TimeData();
  s->suspendFrame = time.frameCount;
  if (s->wait.kind == detail::RoutineWait::Kind::GameTime) s->wait.until += time.time;
  if (s->wait.kind == detail::RoutineWait::Kind::RealTime) s->wait.until += time.unscaledTime;
}

// The child shares the caller's state and goes on top of the stack, so later resumes reach it
// directly while the caller stays suspended until FinalAwaiter hands control back.
std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  detail::RoutineState* s = parent.promise().state;
  child.promise().state = s;
  child.promise().parent = parent;
  s->stack.push_back(child);
  return child;  // runs at once, inside this resume
}

// Decides what follows the end of a frame: a top-level routine is marked finished and left for
// Resume to destroy, while a nested one frees itself and transfers control to its caller. The noop
// coroutine gives control back to Resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  detail::RoutineState* s = p.state;
  if (!s) return std::noop_coroutine();
  if (!p.parent) {
    s->finished = true;
    return std::noop_coroutine();
  }
  if (s->failed || s->stopRequested || HostGone(*s)) {
    // Stopped while nested: the scheduler destroys the whole chain, this frame included.
    return std::noop_coroutine();
  }
  // The promise lies inside the frame, so the parent is read before destroy(). Popping the stack
  // as well keeps Destroy from freeing this frame a second time.
  Handle parent = p.parent;
  s->stack.pop_back();
  h.destroy();
  return parent;
}

// Called while the exception is being handled, so the bare throw can recover its message. An
// exception in a nested routine does not reach the caller: failed makes FinalAwaiter and Resume
// end the whole chain.
void Routine::promise_type::unhandled_exception() noexcept {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  if (state) {
    state->failed = true;
    Component* c = state->host.Get();
    Log::Error("Routine on '" + (c ? c->gameObject().Name() : std::string("?")) +
               "' stopped by an exception: " + what);
  } else {
    Log::Error("Routine stopped by an exception: " + what);
  }
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) const {
  return MakeWait(detail::RoutineWait::Kind::Frame);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) const {
  auto a = MakeWait(detail::RoutineWait::Kind::GameTime);
  a.wait.until = SafeSeconds(w.seconds);
  return a;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitRealSeconds w) const {
  auto a = MakeWait(detail::RoutineWait::Kind::RealTime);
  a.wait.until = SafeSeconds(w.seconds);
  return a;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) const {
  auto a = MakeWait(detail::RoutineWait::Kind::Predicate);
  a.wait.predicate = std::move(w.predicate);
  return a;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(const AsyncOperation& op) const {
  auto a = MakeWait(detail::RoutineWait::Kind::Operation);
  a.wait.operation = &op;
  return a;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& other) const {
  auto a = MakeWait(detail::RoutineWait::Kind::Routine);
  if (other.State().lock().get() == state) {
    Log::Error("Routine: a routine cannot wait for itself; it goes on at once");
    return a;  // expired handle: ready at once
  }
  a.wait.routine = other.State();
  return a;
}

// ------------------------------------------------------------------------------------------ handle

bool RoutineHandle::IsRunning() const {
  auto s = state_.lock();
  return s && !s->done && !s->finished && !s->failed && !s->stopRequested;
}

void RoutineHandle::Stop() const {
  if (auto s = state_.lock()) s->scheduler->Stop(*this);
}

// ------------------------------------------------------------------------------------------ scheduler

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {
  engine.Subscribe(this, FramePhase::Routines);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : routines_) Destroy(*s);
}

void RoutineScheduler::Destroy(detail::RoutineState& s) {
  if (s.done) return;
  // Set before any frame is destroyed: destructors of a routine's locals may call back into the
  // scheduler, and a second Destroy then returns at once.
  s.done = true;
  // Innermost first: a nested routine's frame goes before the frame that awaits it.
  auto stack = std::move(s.stack);
  s.stack.clear();
  for (size_t i = stack.size(); i-- > 0;) stack[i].destroy();
  s.wait = {};
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
  RoutineHandle handle;
  if (!routine.handle_) return handle;
  if (!host.IsAlive() || !host.gameObject().ActiveInHierarchy()) {
    Log::Error("Routine: cannot start on '" + host.gameObject().Name() + "': the object is inactive");
    return handle;  // `routine` destroys the frame unrun
  }
  auto s = std::make_shared<detail::RoutineState>();
  s->scheduler = this;
  s->host.Reset(&host);
  // The state takes over the frame and leaves the parameter empty, so its destructor does not
  // destroy the frame.
  s->stack.push_back(std::exchange(routine.handle_, {}));
  s->stack.front().promise().state = s.get();
  // Listed before the first Resume, so a StopAll called from the routine's first stretch finds it.
  routines_.push_back(s);
  handle.state_ = s;
  Resume(s);
  return handle;
}

// Continues the innermost frame until the routine suspends again, then destroys the chain if it
// has ended or must stop. The caller passes its own shared_ptr, not an element of routines_,
// because resumed code may start routines and reallocate the list.
void RoutineScheduler::Resume(const std::shared_ptr<detail::RoutineState>& keep) {
  detail::RoutineState& s = *keep;
  if (s.done || s.running || s.stack.empty()) return;
  s.wait = {};
  s.running = true;
  s.stack.back().resume();
  s.running = false;
  if (s.finished || s.failed || s.stopRequested || HostGone(s)) Destroy(s);
}

bool RoutineScheduler::Due(detail::RoutineState& s) {
  using Kind = detail::RoutineWait::Kind;
  const TimeState& time = engine_.TimeData();
  // The frame count must have moved on since the suspension, which keeps a loop over zero waits
  // from spinning within one frame.
  const bool laterFrame = time.frameCount > s.suspendFrame;
  switch (s.wait.kind) {
    case Kind::None:
      return true;
    case Kind::Frame:
      return laterFrame;
    case Kind::GameTime:
      return laterFrame && time.time + kTimeEpsilon >= s.wait.until;
    case Kind::RealTime:
      return laterFrame && time.unscaledTime + kTimeEpsilon >= s.wait.until;
    case Kind::Predicate:
      if (!laterFrame) return false;
      if (!s.wait.predicate) return true;
      try {
        return s.wait.predicate();
      } catch (const std::exception& e) {
        Log::Error(std::string("Routine: a wait condition threw: ") + e.what() + "; the routine stops");
        Destroy(s);
        return false;
      }
    case Kind::Operation:
      return laterFrame && (!s.wait.operation || s.wait.operation->IsDone());
    // No later frame is needed here. If the awaited routine sits earlier in routines_ and ends in
    // this pass, the waiter goes on in the same pass; if it sits later, the waiter goes on in the
    // next one.
    case Kind::Routine: {
      auto other = s.wait.routine.lock();
      return !other || other->done || other->finished;
    }
  }
  return true;
}

void RoutineScheduler::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Routines || inPhase_) return;
  inPhase_ = true;
  // Routines started during this pass join the list; their waits are not due before the next frame.
  for (size_t i = 0; i < routines_.size(); ++i) {
    std::shared_ptr<detail::RoutineState> s = routines_[i];
    if (s->done || s->running) continue;
    if (s->stopRequested || HostGone(*s)) {
      Destroy(*s);
      continue;
    }
    if (Due(*s)) Resume(s);
  }
  // Ended states are removed only after the loop, so the index stays valid while it runs.
  std::erase_if(routines_, [](const auto& s) { return s->done; });
  inPhase_ = false;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  auto s = handle.state_.lock();
  if (!s || s->done || s->scheduler != this) return;
  if (s->running) {
    s->stopRequested = true;  // destroyed as soon as it suspends
    return;
  }
  Destroy(*s);
}

// The count includes running routines that are only marked here, such as the caller itself, but
// not those marked earlier.
int RoutineScheduler::StopAll(const Component& host) {
  int n = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    std::shared_ptr<detail::RoutineState> s = routines_[i];
    if (s->done || s->stopRequested || s->host.Get() != &host) continue;
    ++n;
    if (s->running) {
      s->stopRequested = true;
    } else {
      Destroy(*s);
    }
  }
  return n;
}

int RoutineScheduler::RunningCount() const {
  int n = 0;
  for (auto& s : routines_)
    if (!s->done && !s->finished && !s->failed && !s->stopRequested) ++n;
  return n;
}

// ------------------------------------------------------------------------------------------ short forms

RoutineHandle Routines::Start(Component& host, Routine routine) {
  return Engine::Get().Service<RoutineScheduler>().Start(host, std::move(routine));
}
void Routines::Stop(const RoutineHandle& handle) {
  handle.Stop();
}
int Routines::StopAll(const Component& host) {
  return Engine::Get().Service<RoutineScheduler>().StopAll(host);
}
int Routines::RunningCount() {
  return Engine::Get().Service<RoutineScheduler>().RunningCount();
}

}  // namespace platform
