#pragma once
// Completes asynchronous operations on a later frame: at the start of the frame (FramePhase::Input), so that
// everything in that frame sees them done. A completion is never run inside the call that scheduled it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/engine_service.h"

namespace platform {

class Engine;

class AsyncOperationService : public EngineService {
 public:
  explicit AsyncOperationService(Engine& engine);

  // Runs `finish` at the start of the frame `frames` (at least 1) after the current one. Pending calls are
  // dropped, not run, when the engine goes away.
  void Schedule(std::function<void()> finish, int frames = 1);
  size_t PendingCount() const { return pending_.size(); }

  void OnPhase(FramePhase phase) override;

 private:
  struct Pending {
    uint64_t dueFrame;
    std::function<void()> finish;
  };
  Engine& engine_;
  std::vector<Pending> pending_;
};

}  // namespace platform
