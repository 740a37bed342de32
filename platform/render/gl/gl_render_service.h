#pragma once
// Hooks the GL renderer into the engine's frame: it draws in FramePhase::Render (after the camera brain,
// before deferred destructions), into the framebuffer size the desktop layer last set.
#include "platform/core/engine_service.h"

namespace platform {

class Engine;
class GlRenderer;

class GlRenderService final : public EngineService {
 public:
  explicit GlRenderService(Engine& engine);
  void OnPhase(FramePhase phase) override;

  GlRenderer* renderer = nullptr;  // not owned; null draws nothing
  int width = 0, height = 0;       // framebuffer pixels
  float screenToPixels = 1;        // framebuffer pixels per logical screen pixel

 private:
  Engine& engine_;
};

}  // namespace platform
