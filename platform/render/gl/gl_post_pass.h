#pragma once
// The world is drawn into an offscreen target, then copied to the window through the post-processing
// shader (a colour fringe that grows towards the edges, scaled by the volumes' weight).
#include "platform/render/gl/gl_program.h"

namespace platform {

class GlPostPass {
 public:
  GlPostPass() = default;
  ~GlPostPass();
  GlPostPass(const GlPostPass&) = delete;
  GlPostPass& operator=(const GlPostPass&) = delete;

  bool Init();
  // Binds the offscreen target, (re)made at this size.
  bool Begin(int width, int height);
  // Draws the target into the window's framebuffer; `fringe` 0..1.
  void Finish(float fringe);

 private:
  void Release();
  GlProgram composite_;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0, vao_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace platform
