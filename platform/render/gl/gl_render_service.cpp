/*
 * Forwards the engine's Render phase to the attached renderer, passing the size and scale held at
 * that moment; without one, nothing is drawn.
 */
#include "platform/render/gl/gl_render_service.h"

#include "platform/core/engine.h"
#include "platform/render/gl/gl_renderer.h"

namespace platform {

GlRenderService::GlRenderService(Engine& engine) : engine_(engine) {
  engine.Subscribe(this, FramePhase::Render);
}

void GlRenderService::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Render && renderer) renderer->Render(engine_, width, height, screenToPixels);
}

}  // namespace platform
