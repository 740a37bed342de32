#pragma once
// Batched 2D quads in framebuffer pixels (origin bottom-left): solid colours, textures tinted by a colour,
// and signed-distance textures drawn as a shape with a one-pixel edge at any scale. Quads may carry the
// clip w of each corner (world-space UI) so textures stay straight under perspective. Consecutive quads
// with the same texture go out in one draw.
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/math/vector.h"
#include "platform/render/gl/gl_program.h"

namespace platform {

class GlQuadBatch {
 public:
  GlQuadBatch() = default;
  ~GlQuadBatch();
  GlQuadBatch(const GlQuadBatch&) = delete;
  GlQuadBatch& operator=(const GlQuadBatch&) = delete;

  bool Init();
  void Begin(int width, int height);
  // Corners in order bottom-left, top-left, top-right, bottom-right; uv likewise.
  void Quad(const Vector2 corners[4], const Vector2 uv[4], Color color, GLuint texture = 0);
  void Quad(const Rect& r, Color color, GLuint texture = 0);
  // `w`: clip w per corner (1 on screen). `sdfSpread` > 0: the texture's red channel is a distance field
  // with that many texels kept either side of the edge (see platform/ui/sdf_shape.h).
  void Quad(const Vector2 corners[4], const float w[4], const Vector2 uv[4], Color color, GLuint texture,
            float sdfSpread);
  int Width() const { return width_; }
  int Height() const { return height_; }
  void End();
  int DrawCalls() const { return drawCalls_; }

 private:
  void Flush();
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0, white_ = 0;
  GLuint texture_ = 0;
  std::vector<float> verts_;
  int drawCalls_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace platform
