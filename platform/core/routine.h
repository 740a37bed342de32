#pragma once
// Routines that run across frames, as C++20 coroutines hosted by a component:
//
//   Routine Blink(int times) {
//     for (int i = 0; i < times; ++i) {
//       Toggle();
//       co_await WaitSeconds{0.5f};
//     }
//   }
//   RoutineHandle h = Routines::Start(*this, Blink(3));
//
// Starting one runs it at once up to its first wait. Waiting routines are resumed by the RoutineScheduler in
// FramePhase::Routines (after the tweens, before LateUpdate). A routine can wait for:
//   NextFrame{}            the next frame's routine phase;
//   WaitSeconds{t}         t seconds of game time (holds while the time scale is 0);
//   WaitRealSeconds{t}     t seconds of real time;
//   WaitUntil{predicate}   the predicate, checked once per frame from the next frame on;
//   an AsyncOperation      its IsDone(), checked once per frame from the next frame on;
//   a RoutineHandle        that routine ending (at once if it already has);
//   a Routine              run as a nested routine: it starts at once, and the caller goes on when it ends.
// Waits for time and frames always last until a later frame, so a loop over them never stalls a frame.
//
// A routine stops, its frame destroyed, when its host component is destroyed or the host's object is no
// longer active in the hierarchy (checked at every routine phase and after every resume); disabling just
// the component does not stop it. An exception escaping a routine is logged and stops it. A routine cannot
// start on an inactive object (logged; the handle is inert).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/async_operation.h"
#include "platform/core/engine_service.h"
#include "platform/core/object.h"

namespace platform {

class Component;
class Engine;
class Routine;

struct NextFrame {};
struct WaitSeconds {
  float seconds = 0;
};
struct WaitRealSeconds {
  float seconds = 0;
};
struct WaitUntil {
  std::function<bool()> predicate;
};

namespace detail {
struct RoutineState;

struct RoutineWait {
  enum class Kind : unsigned char { None, Frame, GameTime, RealTime, Predicate, Operation, Routine };
  Kind kind = Kind::None;
  double until = 0;
  std::function<bool()> predicate;
  const AsyncOperation* operation = nullptr;
  std::shared_ptr<const AsyncOperation> keepAlive;
  std::weak_ptr<RoutineState> routine;
};
}  // namespace detail

// A weak handle to a started routine: inert once the routine ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  void Stop() const;

  const std::weak_ptr<detail::RoutineState>& State() const { return state_; }

 private:
  friend class RoutineScheduler;
  std::weak_ptr<detail::RoutineState> state_;
};

// The return type of a routine. Move-only; a routine that is never started is destroyed unrun.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    detail::RoutineWait wait;
    bool await_ready() const noexcept;
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineState* state = nullptr;
    Handle parent;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept;

    // Only the waits above can be awaited: anything else would never be resumed.
    WaitAwaiter await_transform(NextFrame) const;
    WaitAwaiter await_transform(WaitSeconds w) const;
    WaitAwaiter await_transform(WaitRealSeconds w) const;
    WaitAwaiter await_transform(WaitUntil w) const;
    WaitAwaiter await_transform(const AsyncOperation& op) const;
    template <class T>
    requires std::is_base_of_v<AsyncOperation, T> WaitAwaiter await_transform(std::shared_ptr<T> op)
    const {
      WaitAwaiter a = await_transform(static_cast<const AsyncOperation&>(*op));
      a.wait.keepAlive = std::move(op);
      return a;
    }
    WaitAwaiter await_transform(const RoutineHandle& other) const;
    NestedAwaiter await_transform(Routine&& nested) const { return {std::exchange(nested.handle_, {})}; }
    NestedAwaiter await_transform(Routine& nested) const { return {std::exchange(nested.handle_, {})}; }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Resumes waiting routines once per frame. Created on first use, like every engine service.
class RoutineScheduler final : public EngineService {
 public:
  explicit RoutineScheduler(Engine& engine);
  ~RoutineScheduler() override;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  void OnPhase(FramePhase phase) override;

  RoutineHandle Start(Component& host, Routine routine);
  void Stop(const RoutineHandle& handle);
  int StopAll(const Component& host);
  int RunningCount() const;

  Engine& GetEngine() const { return engine_; }

 private:
  friend struct detail::RoutineState;
  void Resume(const std::shared_ptr<detail::RoutineState>& state);
  bool Due(detail::RoutineState& state);
  void Destroy(detail::RoutineState& state);

  Engine& engine_;
  std::vector<std::shared_ptr<detail::RoutineState>> routines_;
  bool inPhase_ = false;
};

// Short forms on the current engine.
class Routines {
 public:
  static RoutineHandle Start(Component& host, Routine routine);
  static void Stop(const RoutineHandle& handle);
  // Stops every routine hosted by `host`; returns how many.
  static int StopAll(const Component& host);
  static int RunningCount();
};

}  // namespace platform
