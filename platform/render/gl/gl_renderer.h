#pragma once
// Draws one frame of the visual state into the current GL context: the world through the main camera (with
// shadows and post-processing), the UI canvases on top, then the profiling overlay when it is on.
#include <memory>
#include <string>

#include "platform/render/gl/gl_post_pass.h"
#include "platform/render/gl/gl_quad_batch.h"
#include "platform/render/gl/gl_renderer_settings.h"
#include "platform/render/gl/gl_scene_pass.h"
#include "platform/render/gl/gl_text_cache.h"
#include "platform/render/gl/gl_ui_pass.h"
#include "platform/render/gl/scene_items.h"

namespace platform {

class Engine;

class GlRenderer {
 public:
  explicit GlRenderer(GlRendererSettings settings = {});
  // Needs a current GL 3.3 context. False (logged) when the shaders or targets cannot be made.
  bool Init();
  // Draws into the default framebuffer of `width` x `height` pixels. `screenToPixels`: framebuffer pixels
  // per logical screen pixel (UI and overlay).
  void Render(Engine& engine, int width, int height, float screenToPixels);

 private:
  void DrawOverlay(int height, float screenToPixels);

  GlRendererSettings settings_;
  GlScenePass scene_;
  GlPostPass post_;
  GlQuadBatch quads_;
  GlTextCache text_;
  GlUiPass ui_;
  SceneItems items_;
  bool postOk_ = true;
  bool reportedGlError_ = false;
};

}  // namespace platform
