#pragma once
// Drives HTTP transfers once per frame, at its start, so the frame's hooks see replies that arrived. Made on
// the current engine by the first Http::Send.
#include "platform/core/engine_service.h"

namespace platform {

class Engine;

class HttpService : public EngineService {
 public:
  explicit HttpService(Engine& engine);
  void OnPhase(FramePhase phase) override;
};

}  // namespace platform
