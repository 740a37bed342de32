/*
 * Collects coloured, textured quads as triangles in memory and draws each run that shares a
 * texture with one call. Begin sets the GL state, Quad appends vertices, and End draws what is
 * left. Flush does not set the program or the blending again, so other GL code must not change
 * them between Begin and End. A texture has to stay alive until its quads are flushed, since only
 * its name is held.
 */
#include "platform/render/gl/gl_quad_batch.h"

namespace platform {

namespace {
// Positions are in pixels with y upwards: on a 540x960 target the point (270, 960) lands at the
// middle of the top edge.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSdf;
uniform vec2 uSize;
out vec2 vUv;
out vec4 vColor;
out float vSdf;
void main() {
  vUv = aUv;
  vColor = aColor;
  vSdf = aSdf;
  // Pixels times w: the divide gives the pixel back, and w makes interpolation perspective-correct.
  gl_Position = vec4((aPos.xy / uSize * 2.0 - 1.0) * aPos.z, 0.0, aPos.z);
}
)";

// A sample of 0.5 lies on the outline. With a spread of 4, a sample of 0.75 is 2 texels inside and
// comes out fully opaque.
const char* kFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vSdf;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  if (vSdf > 0.0) {
    // Distance in texels (positive outside); fwidth turns it into screen pixels for a one-pixel ramp.
    float d = (0.5 - t.r) * 2.0 * vSdf;
    float a = clamp(0.5 - d / max(fwidth(d), 1e-3), 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  } else {
    fragColor = t * vColor;
  }
}
)";

constexpr int kFloats = 10;  // x, y, w, u, v, r, g, b, a, sdf
}  // namespace

GlQuadBatch::~GlQuadBatch() {
  if (white_) glDeleteTextures(1, &white_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlQuadBatch::Init() {
  if (!program_.Build("ui quads", kVs, kFs)) return false;
  // One white texel lets untextured quads use the same shader, as white times the colour is the
  // colour.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(9 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void GlQuadBatch::Begin(int width, int height) {
  drawCalls_ = 0;
  width_ = width;
  height_ = height;
  verts_.clear();
  // Starting from the white texture costs nothing when the first quad uses another, because Flush
  // skips an empty batch.
  texture_ = white_;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha is blended with a source factor of one, so half-transparent paint over an opaque pixel
  // leaves alpha at 1 and not 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  program_.Set("uSize", Vector2(static_cast<float>(width), static_cast<float>(height)));
  program_.Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
}

void GlQuadBatch::Quad(const Vector2 c[4], const Vector2 uv[4], Color color, GLuint texture) {
  // A w of 1 at all corners means no perspective.
  static constexpr float kFlat[4] = {1, 1, 1, 1};
  Quad(c, kFlat, uv, color, texture, 0.0f);
}

void GlQuadBatch::Quad(const Vector2 c[4], const float w[4], const Vector2 uv[4], Color color, GLuint texture,
                       float sdfSpread) {
  if (color.a <= 0.0f) return;
  if (!texture) {
    texture = white_;
    // The white texel holds no distances, so the shader has to take its plain branch.
    sdfSpread = 0.0f;
  }
  // Pending quads are drawn before the texture changes, which also keeps the painting order.
  if (texture != texture_) {
    Flush();
    texture_ = texture;
  }
  // Corners run around the outline, and the two triangles share the diagonal from 0 to 2.
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  // The spread travels with the vertices, so plain quads and distance-field quads of one texture
  // can share a draw call.
  for (int i : kOrder)
    verts_.insert(verts_.end(),
                  {c[i].x, c[i].y, w[i], uv[i].x, uv[i].y, color.r, color.g, color.b, color.a, sdfSpread});
}

void GlQuadBatch::Quad(const Rect& r, Color color, GLuint texture) {
  const Vector2 c[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  // v runs from 0 at yMin to 1 at yMax, matching the corner order above.
  const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  Quad(c, uv, color, texture);
}

void GlQuadBatch::Flush() {
  if (verts_.empty()) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(float)), verts_.data(),
               GL_STREAM_DRAW);
  // Two quads are 120 floats, hence 12 vertices.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size() / kFloats));
  glBindVertexArray(0);
  ++drawCalls_;
  verts_.clear();
}

void GlQuadBatch::End() {
  Flush();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
}

}  // namespace platform
