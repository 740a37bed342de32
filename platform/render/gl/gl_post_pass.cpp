/*
 * Owns the colour texture, depth buffer and framebuffer that the scene is rendered into, and the
 * shader that composites them to the window. Init comes once, then in each frame Begin, the
 * scene's own drawing, and Finish. The target is kept from frame to frame and rebuilt when the
 * size changes.
 */
#include "platform/render/gl/gl_post_pass.h"

#include "platform/core/log.h"

namespace platform {

namespace {
// One triangle covering the screen, from the vertex id alone.
const char* kVs = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Red is sampled nearer the centre and blue farther out. At the right edge with full fringe they
// come from 0.993 and 1.007, which is why the texture clamps to its edge. A fringe of 0 leaves the
// picture unchanged.
const char* kFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform float uFringe;
out vec4 fragColor;
void main() {
  vec2 offset = (vUv - 0.5) * (uFringe * 0.014);
  float r = texture(uScene, vUv - offset).r;
  float g = texture(uScene, vUv).g;
  float b = texture(uScene, vUv + offset).b;
  // Slow motion also closes in from the edges, so that it reads even on a still picture.
  float edge = smoothstep(0.3, 0.75, length((vUv - 0.5) * vec2(1.0, 1.2)));
  vec3 c = vec3(r, g, b) * (1.0 - uFringe * 0.55 * edge);
  fragColor = vec4(mix(c, c * vec3(0.8, 0.88, 1.15), uFringe * 0.4 * edge), 1.0);
}
)";
}  // namespace

GlPostPass::~GlPostPass() {
  Release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Clearing the size along with the names makes the next Begin rebuild. The vertex array does not
// depend on the size and stays.
void GlPostPass::Release() {
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (color_) glDeleteTextures(1, &color_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  depth_ = color_ = fbo_ = 0;
  width_ = height_ = 0;
}

bool GlPostPass::Init() {
  // Holds no attributes, but a core profile refuses to draw without a vertex array bound.
  glGenVertexArrays(1, &vao_);
  return composite_.Build("post-processing", kVs, kFs);
}

bool GlPostPass::Begin(int width, int height) {
  if (width != width_ || height != height_ || !fbo_) {
    Release();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glBindTexture(GL_TEXTURE_2D, 0);
    // On failure the window's framebuffer is bound again, and the next Begin tries afresh.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Renderer: the offscreen target could not be made; post-processing is off");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      Release();
      return false;
    }
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

// Needs a successful Begin first, since it uses that size and texture. Depth test, blending and
// culling are left off, so the next pass sets what it needs.
void GlPostPass::Finish(float fringe) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  composite_.Use();
  composite_.Set("uScene", 0);
  composite_.Set("uFringe", fringe);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace platform
