#pragma once
// Draws the UI canvases over the world in the UI system's order: images as coloured or sprite quads
// (stretched, nine-sliced or filled part way; distance-field sprites with a crisp edge at any size), text
// labels laid out by SDL_ttf with their shadow and outline. World-space canvases are seen through the main
// camera.
#include "platform/math/matrix4x4.h"
#include "platform/render/gl/gl_quad_batch.h"
#include "platform/render/gl/gl_sprite_cache.h"
#include "platform/render/gl/gl_text_cache.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Canvas;
class Engine;
class Image;
class Text;

class GlUiPass {
 public:
  // `screenToPixels`: framebuffer pixels per logical screen pixel.
  void Draw(Engine& engine, GlQuadBatch& batch, GlTextCache& text, float screenToPixels);
  void EndFrame() { sprites_.EndFrame(); }

  // Maps a graphic's local points to framebuffer pixels (and clip w for the world).
  struct Projector {
    UiFrame frame;
    float k = 1.0f;
    bool world = false;
    Matrix4x4 planeToClip;
    Vector2 size;  // framebuffer pixels
    bool Map(Vector2 local, Vector2& pixel, float& w) const;
  };

 private:
  bool MakeProjector(const Canvas* canvas, const UiFrame& frame, float k, const GlQuadBatch& batch,
                     Projector& out) const;
  void DrawImage(const Image& image, const Projector& p, GlQuadBatch& batch);
  void DrawText(const Text& label, const Projector& p, GlQuadBatch& batch, GlTextCache& text);

  GlSpriteCache sprites_;
};

}  // namespace platform
