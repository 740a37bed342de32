#pragma once
// Drives HTTP transfers once per frame, at its start, so the frame's hooks see replies that arrived. Made on
// the current engine by the first Http::Send.
#include "platform/core/engine_service.h"

namespace platform {

class Engine;

class HttpService : public EngineService {
 public:
  explicit HttpService(Engine& engine);
  // Requests still in flight end with an error and their callbacks are dropped: they would reach objects
  // of this engine, which are gone by now. The transport drops the transfers on its next poll.
  ~HttpService() override;
  void OnPhase(FramePhase phase) override;

 private:
  Engine& engine_;
};

}  // namespace platform
