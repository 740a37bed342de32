/*
 * Passes the overlay switch and figures through to the current engine's RenderState; with no
 * engine, writes are dropped and reads give off and zeros.
 */
#include "platform/render/profiling_overlay.h"

#include "platform/render/render_state.h"

namespace platform {

void ProfilingOverlay::SetEnabled(bool enabled) {
  if (RenderState* s = RenderState::Current()) s->profilingOverlay = enabled;
}

bool ProfilingOverlay::Enabled() {
  RenderState* s = RenderState::Current();
  return s && s->profilingOverlay;
}

const FrameStats& ProfilingOverlay::Stats() {
  // Static because the function returns a reference that must outlive the call.
  static const FrameStats none;
  RenderState* s = RenderState::Current();
  return s ? s->frameStats : none;
}

void ProfilingOverlay::Report(const FrameStats& stats) {
  if (RenderState* s = RenderState::Current()) s->frameStats = stats;
}

}  // namespace platform
