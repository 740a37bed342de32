#pragma once
// Work that finishes on a later frame (an outside service's reply, an HTTP transfer). Poll IsDone() once
// per frame, add a completion callback, or co_await it in a routine. Main thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class AsyncOperation {
 public:
  using Callback = std::function<void(const AsyncOperation&)>;

  AsyncOperation() = default;
  virtual ~AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  // Operations that track completion elsewhere may answer themselves; the rest of the class then only
  // holds the error and the callbacks of Complete/Fail.
  virtual bool IsDone() const { return done_; }
  // Done and failed; Error() says why.
  bool HasError() const { return IsDone() && !error_.empty(); }
  const std::string& Error() const { return error_; }

  // Runs once, when the operation completes; at once if it already has. Callbacks run in the order added
  // and are dropped after they ran, so one may hold the operation without keeping it alive forever.
  void OnCompleted(Callback callback);

  // For the code that runs the operation. Only the first completion counts.
  void Complete() { Finish({}); }
  void Fail(std::string error);
  // Done with `error` without running the callbacks: for operations whose callers' world went away (the
  // engine shut down), where a callback would reach destroyed objects.
  void Abandon(std::string error);

 protected:
  // Marks the operation done with `error` (empty = success) and runs the callbacks. False if it was done.
  bool Finish(std::string error);

 private:
  bool done_ = false;
  std::string error_;
  std::vector<Callback> callbacks_;
};

// An operation that yields a value on success.
template <class T>
class AsyncResult : public AsyncOperation {
 public:
  // The value; default-constructed until the operation succeeded.
  const T& Result() const { return result_; }

  void Complete(T result) {
    if (IsDone()) return;
    result_ = std::move(result);
    Finish({});
  }

 private:
  T result_{};
};

}  // namespace platform
