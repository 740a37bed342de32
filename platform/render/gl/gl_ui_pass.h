#pragma once
// Draws the UI canvases over the world in the UI system's order: images as coloured quads (filled part way
// when set), text labels laid out by SDL_ttf.
#include "platform/render/gl/gl_quad_batch.h"
#include "platform/render/gl/gl_text_cache.h"

namespace platform {

class Engine;
class Image;
class Text;
struct UiFrame;

class GlUiPass {
 public:
  // `screenToPixels`: framebuffer pixels per logical screen pixel.
  void Draw(Engine& engine, GlQuadBatch& batch, GlTextCache& text, float screenToPixels);

 private:
  void DrawImage(const Image& image, GlQuadBatch& batch, float k);
  void DrawText(const Text& label, GlQuadBatch& batch, GlTextCache& text, float k);
};

}  // namespace platform
