/*
 * Draws the 3D part of a frame into whichever framebuffer is bound: shadow map, opaque meshes,
 * sky, decals, transparent meshes, then trails, lines and particles. Draw turns the gathered
 * renderers into one list of items holding matrix, pass, shader features and visibility, and the
 * mesh steps filter and re-sort that list. Lit programs are built on first use for each feature
 * set and receive their per-frame uniforms once a frame, tracked through frame_.serial and
 * current_. Init has to succeed before Draw, because it creates the shadow target and the vertex
 * arrays.
 */
#include "platform/render/gl/gl_scene_pass.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/decal_renderer.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/trail_renderer.h"

namespace platform {

namespace {
// Vertex effects shared by the lit and the shadow-depth programs (see platform/render/shader.h).
#define TETHER_MESH_EFFECTS                                \
  "uniform float _Scale;\n"                                \
  "uniform float _ClawBendScale;\n"                        \
  "uniform float _ClawBend;\n"                             \
  "vec3 MeshEffects(vec3 p) {\n"                           \
  "  vec3 q = p * _Scale;\n"                               \
  "  q.z += _ClawBend * _ClawBendScale * max(p.y, 0.0);\n" \
  "  return q;\n"                                          \
  "}\n"

// The version line must come first in the source, so the shared effects are pasted in after it.
// vMeshPos passes on the position before scaling and bending, which keeps the dissolve cells fixed
// to the mesh while it moves.
const char* kLitVs = "#version 330 core\n" TETHER_MESH_EFFECTS R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightViewProj;
uniform vec4 _MainTex_ST;
out vec3 vNormal;
out vec4 vLightPos;
out vec2 vUv;
out vec3 vMeshPos;
out vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(MeshEffects(aPos), 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMat * aNormal;
  vLightPos = uLightViewProj * world;
  vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
  vMeshPos = aPos;
  gl_Position = uViewProj * world;
}
)";

// Each material draws with a build of this program that keeps only the effects it uses (see LitFeatures):
// a software rasteriser runs every line of a shader for every pixel, taken branch or not.
const char* kLitFs = R"(
in vec3 vNormal;
in vec4 vLightPos;
in vec2 vUv;
in vec3 vMeshPos;
in vec3 vWorld;
uniform vec4 _BaseColor;
uniform vec4 _EmissionColor;
uniform vec3 uGlow;  // the capture glow, the same over the whole surface
uniform float _Opacity;
uniform float _FadeStart;
uniform float _FadeEnd;
uniform float _Progress;
uniform float _Dissolve;
uniform float _Pattern;
uniform float _FillRadial;
uniform float _Smoothness;
uniform float _Radial;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uTransparent;
uniform int uDoubleSided;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
out vec4 fragColor;
#ifdef SHADOWS
float Visibility(float ndl) {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = max(0.0025 * (1.0 - ndl), 0.0006);
  // One bilinear comparison: the map's filter softens the edge over a texel. Each further tap costs a
  // software rasteriser as much as the rest of the lighting.
  return texture(uShadowMap, vec3(p.xy, p.z - bias));
}
#endif
float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1) * 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
#ifdef DISSOLVE
  if (Hash(floor(vMeshPos * 10.0) + 0.5) < _Dissolve) discard;
#endif
  float alpha = uTransparent != 0 ? _BaseColor.a * _Opacity : 1.0;
#ifdef FADE
  alpha *= 1.0 - smoothstep(_FadeStart, _FadeEnd, vUv.y);
#endif
#ifdef RADIAL
  {
    vec2 d = vUv * 2.0 - 1.0;
    float ragged = 0.08 * sin(atan(d.y, d.x) * 7.0) + 0.05 * sin(atan(d.y, d.x) * 13.0 + 1.7);
    alpha *= 1.0 - smoothstep(_Radial, 1.0, length(d) * (1.0 + ragged));
  }
#endif
  vec3 base = _BaseColor.rgb;
#ifdef FILL_RADIAL
  // A disc fills from its centre out, inside a brighter rim that shows its edge from the start.
  float fillAt = length(vUv * 2.0 - 1.0);
  float rim = smoothstep(0.86, 0.93, fillAt);
  base = mix(base, vec3(1.0), rim * 0.5);
  alpha = min(1.0, alpha * (1.0 + rim * 1.2));
#else
  float fillAt = vUv.y;
#endif
#ifdef PROGRESS
  if (fillAt < _Progress) {
    base = mix(base, vec3(1.0), 0.4);
    alpha = min(1.0, alpha * 1.6);
  }
#endif
  vec3 emission = _EmissionColor.rgb + uGlow;
  float fog = smoothstep(uFog.x, uFog.y, distance(vWorld, uCameraPos));
#ifdef UNLIT
  fragColor = vec4(mix(base + emission, uFogColor, fog), alpha);
#else
  vec3 n = normalize(vNormal);
  if (uDoubleSided != 0 && !gl_FrontFacing) n = -n;
#ifdef PATTERN
  if (n.y > 0.5) {
    // Large soft tiles with thin grout and a faint per-tile tint: reads as ground, shows movement.
    vec2 w = vWorld.xz * 0.5;
    vec2 g = abs(fract(w) - 0.5);
    float grout = smoothstep(0.455, 0.495, max(g.x, g.y));
    float tile = Hash(vec3(floor(w), 3.0));
    float wave = sin(vWorld.x * 1.7 + sin(vWorld.z * 0.9)) * sin(vWorld.z * 1.3 + sin(vWorld.x * 0.7));
    base *= 1.0 + _Pattern * (0.08 * (tile - 0.5) + 0.03 * wave - 0.2 * grout);
  }
#endif
  float ndl = max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
  float shade = 1.0 - uShadowStrength * (1.0 - Visibility(ndl));
#else
  float shade = 1.0;
#endif
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 lit = base * (ambient * mix(0.75, 1.0, shade) + uLightColor * ndl * shade) + emission;
#ifdef SMOOTH
  // A sun highlight that tightens with smoothness: coins glint as they turn, metal shines.
  vec3 h = normalize(normalize(uCameraPos - vWorld) - uLightDir);
  float highlight = pow(max(dot(n, h), 0.0), mix(8.0, 160.0, _Smoothness)) * _Smoothness * 1.6;
  lit += uLightColor * highlight * shade * step(0.0, ndl);
#endif
  fragColor = vec4(mix(lit, uFogColor, fog), alpha);
#endif
}
)";

// The effects a lit build keeps, one bit each, in the order of kFeatureDefines.
enum LitFeature : uint32_t {
  kUnlit = 1u << 0,
  kShadows = 1u << 1,
  kDissolve = 1u << 2,
  kFade = 1u << 3,
  kRadial = 1u << 4,
  kFillRadial = 1u << 5,
  kProgress = 1u << 6,
  kPattern = 1u << 7,
  kSmooth = 1u << 8,
};
// Bit i of a feature set switches on name i: 0x5 defines UNLIT and DISSOLVE. A new effect needs
// its bit and its name at the same position.
constexpr const char* kFeatureDefines[] = {"UNLIT",       "SHADOWS",  "DISSOLVE", "FADE",  "RADIAL",
                                           "FILL_RADIAL", "PROGRESS", "PATTERN",  "SMOOTH"};

// The sky: a gradient from the horizon up to the camera's background colour, behind everything.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn after the opaque meshes, only where none is
}
)";

// Unprojects the pixel's point on the far plane to get a view direction, then blends by its
// height: dir.y of -0.02 or less is pure horizon, 0.55 or more pure zenith. The warm glow is
// centred on -uSunDir because the uniform points the way the light travels.
const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  float up = smoothstep(-0.02, 0.55, dir.y);
  vec3 c = mix(uHorizon, uZenith, up);
  c += vec3(1.0, 0.9, 0.7) * 0.18 * pow(max(dot(dir, -uSunDir), 0.0), 12.0);
  fragColor = vec4(c, 1.0);
}
)";

// Applies the same MeshEffects as the lit program, so a scaled or bent mesh casts the shadow of
// the shape it is drawn with.
const char* kDepthVs = "#version 330 core\n" TETHER_MESH_EFFECTS R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(MeshEffects(aPos), 1.0); }
)";

// Empty because the shadow framebuffer has no colour attachment; the rasteriser writes the depth
// by itself.
const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// Positions arrive in world space, already expanded into triangles on the CPU, so there is no
// model matrix.
const char* kSpriteVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// uRound picks the shape from r, the distance to the quad's centre: 0 keeps the plain strip of
// trails and lines, 1 is a soft disc, 2 a glow that falls off with the square, 3 a ring that is
// solid between 0.82 and 0.86.
const char* kSpriteFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uRound;
out vec4 fragColor;
void main() {
  float a = vColor.a;
  float r = length(vUv * 2.0 - 1.0);
  if (uRound == 1) a *= 1.0 - smoothstep(0.55, 1.0, r);
  if (uRound == 2) {
    float core = max(1.0 - r, 0.0);
    a *= clamp(core * core * 1.6, 0.0, 1.0);
  }
  if (uRound == 3) a *= smoothstep(0.62, 0.82, r) * (1.0 - smoothstep(0.86, 1.0, r));
  if (a <= 0.002) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// The push lambda in DrawBillboards, the attribute offsets in Init and the vertex count in
// FlushDynamic all depend on this layout; change them together.
constexpr int kSpriteFloats = 9;  // position 3, uv 2, colour 4

// Upper 3x3 of the inverse transpose, column-major, for normals under non-uniform scale.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
  Matrix4x4 it = model.Inverse().Transpose();
  // The matrix is read by row and column but written column by column: row 1 of column 2 lands in
  // out[7].
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = it(r, c);
}

// Signed volume scale of the upper 3x3, negative when the matrix mirrors: a scale of (-1, 1, 1)
// gives -1. DrawMeshes uses the sign to choose the winding of front faces.
float Determinant3(const Matrix4x4& m) {
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
         m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// A float the shaders read from `m`, as its uniform gets it (non-finite as 0).
float UniformFloat(const Material& m, const ShaderProperty& p) {
  // The feature tests and the upload both come through here, so a build is chosen by the very
  // number its shader will receive.
  const float v = Shader::Value(m, p).x;
  return std::isfinite(v) ? v : 0.0f;
}

// A linear search comparing characters, not pointers. Callers keep the returned reference in a
// function-local static, so each name is searched once and the property table must stay in place
// for the whole run.
const ShaderProperty& PropertyNamed(std::string_view name) {
  for (const ShaderProperty& p : Shader::Properties())
    if (name == p.name) return p;
  return Shader::Properties().front();  // unreachable for the names below
}

// The effects a draw of `m` shows, so that its build leaves out the rest; each test is the one the shader
// made per pixel before it had builds.
uint32_t LitFeaturesOf(const Material& m, bool shadows) {
  static const ShaderProperty& dissolve = PropertyNamed("_Dissolve");
  static const ShaderProperty& fadeStart = PropertyNamed("_FadeStart");
  static const ShaderProperty& fadeEnd = PropertyNamed("_FadeEnd");
  static const ShaderProperty& radial = PropertyNamed("_Radial");
  static const ShaderProperty& fillRadial = PropertyNamed("_FillRadial");
  static const ShaderProperty& progress = PropertyNamed("_Progress");
  static const ShaderProperty& pattern = PropertyNamed("_Pattern");
  static const ShaderProperty& smoothness = PropertyNamed("_Smoothness");
  uint32_t f = 0;
  if (!Shader::IsLit(m)) f |= kUnlit;
  if (shadows) f |= kShadows;
  if (UniformFloat(m, dissolve) > 0) f |= kDissolve;
  // An empty or reversed range means no fade: a start and end of 0.2 leave the bit off, which also
  // keeps smoothstep away from equal edges.
  if (UniformFloat(m, fadeEnd) > UniformFloat(m, fadeStart)) f |= kFade;
  if (UniformFloat(m, radial) > 0) f |= kRadial;
  if (UniformFloat(m, fillRadial) > 0) f |= kFillRadial;
  if (UniformFloat(m, progress) > 0) f |= kProgress;  // uv below 0 no longer fills at 0
  if (UniformFloat(m, pattern) > 0) f |= kPattern;
  if (UniformFloat(m, smoothness) > 0) f |= kSmooth;
  // Clearing these bits also stops identical shaders from being compiled under several keys: unlit
  // with shadows and a pattern, 0x83, becomes 0x01.
  if (f & kUnlit) f &= ~(kShadows | kPattern | kSmooth);  // unlit draws stop before the light
  return f;
}

// The defines have to stand between the version line and the body, which is why kLitFs has no
// version line of its own. Features 0x180 define PATTERN and SMOOTH.
std::string LitSource(uint32_t features) {
  std::string source = "#version 330 core\n";
  for (size_t i = 0; i < std::size(kFeatureDefines); ++i)
    if (features & (1u << i)) source += std::string("#define ") + kFeatureDefines[i] + "\n";
  return source + kLitFs;
}

// Below a _CapTime of 1 a surface glows, pulsing with _GlobalTime; the same for all of it, so worked out
// here.
Vector3 GlowOf(const Material& m) {
  static const ShaderProperty& capTime = PropertyNamed("_CapTime");
  static const ShaderProperty& glowColor = PropertyNamed("_GlowColor");
  static const ShaderProperty& globalTime = PropertyNamed("_GlobalTime");
  const float t = UniformFloat(m, capTime);
  if (t >= 1) return Vector3::Zero();
  // A smoothstep turned round: the glow is full up to 0.84 and gone at 1. At t = 0.92, u is 0.5
  // and the first factor below is 1 - 0.25 * 2 = 0.5.
  const float u = mathf::Clamp01((t - 0.84f) / 0.16f);
  // The sine swings the second factor between 0.4 and 1.0, about two pulses per unit of
  // _GlobalTime.
  const float glow =
      (1 - u * u * (3 - 2 * u)) * (0.7f + 0.3f * std::sin(UniformFloat(m, globalTime) * 12.566f));
  const Vector4 c = Shader::Value(m, glowColor);
  return Vector3(c.x, c.y, c.z) * (glow * 0.8f);
}

// Uploads what the built-in shaders read from `m` (globals included) to the bound program.
void SetMaterialUniforms(GlProgram& program, const Material& m, bool vertexOnly) {
  for (const ShaderProperty& p : Shader::Properties()) {
    const GLint loc = program.Location(p.name);
    // A negative location means this build does not use the property, so its value need not be
    // looked up.
    if (loc < 0) continue;
    // MeshEffects reads nothing but floats, so the depth program can skip the vector properties.
    if (vertexOnly && p.type != ShaderPropertyType::Float) continue;
    if (p.type == ShaderPropertyType::Float) {
      glUniform1f(loc, UniformFloat(m, p));
    } else {
      const Vector4 v = Shader::Value(m, p);
      glUniform4f(loc, v.x, v.y, v.z, v.w);
    }
  }
}

Matrix4x4 ModelOf(const Renderer& r) {
  // A skinned mesh is placed by its pose transform, not by the transform of the renderer's own
  // object.
  if (auto* s = dynamic_cast<const SkinnedMeshRenderer*>(&r)) return s->PoseTransform().LocalToWorldMatrix();
  return r.transform().LocalToWorldMatrix();
}

// How far ahead the camera's view meets the ground (or a middle distance when it looks level or up).
float FocusDistance(const Camera& camera) {
  const Vector3 fwd = camera.transform().Forward(), pos = camera.transform().Position();
  // Solves pos.y + fwd.y * d = 0 for the ground plane y = 0: from height 10 with fwd.y = -0.5 the
  // distance is 20. The threshold avoids dividing by almost nothing, and the clamp turns the
  // negative result of a camera below the ground into 2.
  return fwd.y < -0.05f ? mathf::Clamp(-pos.y / fwd.y, 2.0f, 60.0f) : 20.0f;
}

Vector3 Rgb(Color c) {
  return Vector3(c.r, c.g, c.b);
}

// False only when the box of local `bounds` lies wholly outside the clip volume of `toClip`: then no part of
// the mesh can reach a pixel, and the draw is skipped before its vertices are shaded.
bool MayShow(const Matrix4x4& toClip, const Bounds& bounds) {
  // One counter for each clip plane. The box is surely invisible only when all eight corners lie
  // beyond the same plane; corners beyond different planes may still span the view, so such a box
  // is kept.
  int outside[6] = {0, 0, 0, 0, 0, 0};
  // The three low bits of i choose the sign on each axis: i = 5 gives +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner = bounds.center + Vector3(i & 1 ? bounds.extents.x : -bounds.extents.x,
                                                   i & 2 ? bounds.extents.y : -bounds.extents.y,
                                                   i & 4 ? bounds.extents.z : -bounds.extents.z);
    const Vector4 c = toClip * Vector4(corner.x, corner.y, corner.z, 1.0f);
    // Comparing with w instead of dividing by it keeps the test valid for corners behind the
    // camera, where w is negative. A NaN coordinate fails its comparisons and so never counts as
    // outside.
    outside[0] += c.x < -c.w;
    outside[1] += c.x > c.w;
    outside[2] += c.y < -c.w;
    outside[3] += c.y > c.w;
    outside[4] += c.z < -c.w;
    outside[5] += c.z > c.w;
  }
  for (int n : outside)
    if (n == 8) return false;
  return true;
}

bool Finite(const Matrix4x4& m) {
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(m.Data()[i])) return false;
  return true;
}
}  // namespace

// Names of 0 are skipped. The GL context that made these objects must still be current.
GlScenePass::~GlScenePass() {
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (dynVbo_) glDeleteBuffers(1, &dynVbo_);
  if (dynVao_) glDeleteVertexArrays(1, &dynVao_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

bool GlScenePass::Init(int shadowMapSize) {
  // Building the plainest lit program now makes Init fail early where the lit shader cannot
  // compile; other feature sets wait for their first draw.
  if (!Lit(0) || !depth_.Build("shadow depth", kDepthVs, kDepthFs) ||
      !sprite_.Build("sprite", kSpriteVs, kSpriteFs) || !sky_.Build("sky", kSkyVs, kSkyFs))
    return false;
  shadowSize_ = shadowMapSize;
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
               GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With a compare mode set, the sampler2DShadow in the lit shader returns a comparison result
  // instead of a depth: 1 where the point is no farther from the light than the stored surface.
  // Linear filtering then blends neighbouring results into a soft edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // There is no colour attachment; unless drawing and reading colour are both turned off, GL 3.3
  // reports the framebuffer as incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  // The result is kept until the bindings are undone, so a failed Init does not leave the shadow
  // framebuffer bound.
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!complete) return false;

  // This array stays empty: the sky shader makes its vertices from gl_VertexID, but the core
  // profile still requires a bound vertex array to draw.
  glGenVertexArrays(1, &skyVao_);
  glGenVertexArrays(1, &dynVao_);
  glGenBuffers(1, &dynVbo_);
  glBindVertexArray(dynVao_);
  // The attribute pointers below record whichever buffer is bound at this moment, so the buffer
  // has to be bound before them.
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  // In bytes: 36 per vertex, with position at 0, uv at 12 and colour at 20.
  const GLsizei stride = kSpriteFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

// Returns the matrix from world space to the light's clip space: a square orthographic box looking
// along lightDir, centred near the camera's focus point.
Matrix4x4 GlScenePass::FitShadow(const Camera& camera, Vector3 lightDir) const {
  // Cover the part of the world the camera looks at: around where its view meets the ground.
  const Transform& ct = camera.transform();
  Vector3 fwd = ct.Forward(), pos = ct.Position();
  float d = FocusDistance(camera);
  Vector3 center = pos + fwd * d;
  // Half the height the camera sees at the focus distance: d = 20 with a 60 degree field of view
  // gives 20 * tan(30) = 11.5.
  float halfH = camera.orthographic
                    ? camera.orthographicSize
                    : d * std::tan(mathf::Clamp(camera.fieldOfView, 1.0f, 170.0f) * kDeg2Rad * 0.5f);
  // The larger half-extent plus a margin: 11.5 at 16:9 becomes about 30.8. The upper clamp keeps
  // texels from growing too coarse, the lower one keeps nearby casters inside.
  float radius = mathf::Clamp(std::max(halfH, halfH * camera.Aspect()) * 1.5f, 8.0f, 60.0f);
  // LookRotation needs an up vector that is not parallel to the direction, so a nearly vertical
  // light uses Forward instead.
  Quaternion rot =
      Quaternion::LookRotation(lightDir, std::fabs(lightDir.y) > 0.99f ? Vector3::Forward() : Vector3::Up());
  Quaternion inv = Quaternion::Inverse(rot);
  Vector3 lc = inv * center;
  // Snap to whole shadow texels so the map does not shimmer as the camera moves.
  float texel = 2.0f * radius / static_cast<float>(shadowSize_);
  // Snapping is done along the light's own axes, which do not turn with the camera. With a radius
  // of 30 and 1024 texels the box moves in steps of about 0.059 units.
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  constexpr float kDepth = 150.0f;
  // The eye is set back by kDepth against the light, which puts the centre at z = 150, halfway
  // through the depth range of 300.
  Matrix4x4 view = Matrix4x4::Translate(-Vector3(lc.x, lc.y, lc.z - kDepth)) * Matrix4x4::Rotate(inv);
  return Matrix4x4::Orthographic(-radius, radius, -radius, radius, 0.0f, 2.0f * kDepth) * view;
}

void GlScenePass::Draw(const Camera* camera, const SceneItems& items, int width, int height,
                       FrameStats& stats) {
  // The target may be the screen or an offscreen buffer; DrawShadows binds its own framebuffer and
  // needs this name to return.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundTarget_);
  glViewport(0, 0, width, height);
  Color bg = camera ? camera->backgroundColor : Color(0.1f, 0.1f, 0.12f, 1);
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glClearDepth(1.0);
  // glClear obeys the depth mask, so with writes switched off the old depths would survive.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera the target is still cleared, so the UI drawn afterwards has a clean
  // background.
  if (!camera) return;

  Matrix4x4 view = camera->WorldToCameraMatrix();
  viewProj_ = camera->ProjectionMatrix() * view;
  cameraPos_ = camera->transform().Position();

  // Clearing keeps the vector's memory, so a steady scene does not allocate each frame.
  drawItems_.clear();
  for (const Renderer* r : items.meshes) {
    const Mesh* mesh = r->DrawnMesh();
    if (!mesh) continue;
    // The entry pointer stays in the list until the last mesh pass, so entries must not move while
    // the rest of the list is gathered.
    const GlMeshCache::Entry* entry = meshes_.Get(*mesh);
    if (!entry) continue;
    Matrix4x4 model = ModelOf(*r);
    // A non-finite matrix would give a NaN depth, which std::stable_sort cannot order.
    if (!Finite(model)) continue;
    Vector3 c = model.MultiplyPoint3x4(mesh->Bounds().center);
    // View depth of the bounds' centre, the key of both depth sorts; larger is farther away.
    float depth = view.MultiplyPoint3x4(c).z;
    const Material& m = r->DrawnMaterial();
    const auto* decal = dynamic_cast<const DecalRenderer*>(r);
    // The decal test comes first, so a decal with a transparent material still goes to the decal
    // pass.
    const Pass pass = decal ? Pass::Decal : m.IsTransparent() ? Pass::Transparent : Pass::Opaque;
    // Features are 0 for now and filled in once the light is known. Other meshes share sequence 0,
    // which does no harm because DrawMeshes filters by pass.
    drawItems_.push_back({r, entry, model, depth, pass, decal ? decal->Sequence() : 0, 0, mesh->Bounds()});
  }

  const Light* light = items.light;
  Vector3 lightDir =
      light ? light->transform().Forward().Normalized() : Vector3(0.3f, -0.8f, 0.5f).Normalized();
  shadowsOn_ = light && light->shadows != LightShadows::None;
  if (shadowsOn_) lightViewProj_ = FitShadow(*camera, lightDir);
  static const ShaderProperty& clawBendScale = PropertyNamed("_ClawBendScale");
  // A second loop, because features and inLight depend on shadowsOn_ and lightViewProj_, which
  // were set just above.
  for (DrawItem& d : drawItems_) {
    const Material& m = d.renderer->DrawnMaterial();
    d.features = LitFeaturesOf(m, shadowsOn_ && d.renderer->receiveShadows);
    // A bending claw leaves its mesh's box; it is drawn wherever it is.
    const bool bends = UniformFloat(m, clawBendScale) != 0;
    d.inView = bends || MayShow(viewProj_ * d.model, d.bounds);
    // Transparent meshes and decals cast nothing. The test uses the light's volume and ignores
    // inView, since a caster off screen can still throw its shadow into the picture.
    d.inLight = shadowsOn_ && d.renderer->castShadows && d.pass == Pass::Opaque &&
                (bends || MayShow(lightViewProj_ * d.model, d.bounds));
  }

  // The background colour is the top of the sky; the horizon is paler, and the fog takes its colour so that
  // far geometry melts into it instead of ending at a hard edge.
  const Vector3 zenith = Rgb(bg) * 0.9f;
  const Vector3 horizon = Vector3::Lerp(Rgb(bg), Vector3(0.93f, 0.95f, 1.0f), 0.55f);
  const float focus = FocusDistance(*camera);
  // A far plane that is not beyond the near one falls back to 1000.
  const float farClip = camera->farClipPlane > camera->nearClipPlane ? camera->farClipPlane : 1000.0f;
  // With a focus of 20 and a distant far plane the fog runs from 36 to 74. Without a sky both ends
  // lie so far out that it never shows.
  const float fogEnd = camera->sky ? std::min(focus * 3.2f + 10.0f, farClip) : 1e30f;
  const float fogStart = camera->sky ? std::min(focus * 1.6f + 4.0f, fogEnd * 0.8f) : 1e29f;

  if (shadowsOn_) {
    DrawShadows(drawItems_, stats);
    // DrawShadows rebinds the target but leaves the viewport at the size of the shadow map.
    glViewport(0, 0, width, height);
  }

  // A scene without a light is still shaded, by a grey one from the default direction above.
  Color lc = light ? light->color * light->intensity : Color(0.6f, 0.6f, 0.6f);
  frame_.lightDir = lightDir;
  frame_.lightColor = Vector3(lc.r, lc.g, lc.b) * 0.75f;
  frame_.shadowStrength = light ? mathf::Clamp01(light->shadowStrength) : 0.0f;
  frame_.fogColor = horizon;
  frame_.fog = Vector2(fogStart, fogEnd);
  // A new serial makes each lit build upload its per-frame uniforms again at its first use in this
  // frame.
  ++frame_.serial;
  // Other programs have been bound since the last mesh draw; a stale pointer here would make
  // UseLit skip the bind.
  current_ = nullptr;
  glActiveTexture(GL_TEXTURE0);
  // Bound to unit 0, the unit uShadowMap is set to in UseLit.
  glBindTexture(GL_TEXTURE_2D, shadowTex_);

  // Opaque meshes near to far, so that the depth test spares the shading of what they hide.
  std::stable_sort(drawItems_.begin(), drawItems_.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  DrawMeshes(drawItems_, Pass::Opaque, stats);
  // The sky comes after the opaque meshes, so they spare it hidden pixels, and before the blended
  // ones, which have to mix with it and leave no depth to hold it back.
  if (camera->sky) DrawSky(zenith, horizon, lightDir, stats);

  // Decals oldest first, pulled towards the camera in depth so that they win against the surface below.
  std::stable_sort(drawItems_.begin(), drawItems_.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.sequence < b.sequence; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Without depth writes, overlapping decals and transparent meshes blend instead of cutting each
  // other off, while opaque meshes still hide them.
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);
  DrawMeshes(drawItems_, Pass::Decal, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Transparent meshes back to front, blended, without depth writes.
  std::stable_sort(drawItems_.begin(), drawItems_.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  DrawMeshes(drawItems_, Pass::Transparent, stats);

  // Strips and quads can wind either way as seen from the camera, so neither side may be culled.
  glDisable(GL_CULL_FACE);
  DrawBillboards(*camera, items, stats);
  // Puts depth writes, blending and winding back for whatever draws next; a mirrored mesh may have
  // left GL_CCW set.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CW);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GlScenePass::DrawSky(Vector3 zenith, Vector3 horizon, Vector3 sunDir, FrameStats& stats) {
  sky_.Use();
  // The sky program is bound now, so the next UseLit has to bind its own again.
  current_ = nullptr;
  sky_.Set("uInvViewProj", viewProj_.Inverse());
  sky_.Set("uCameraPos", cameraPos_);
  sky_.Set("uZenith", zenith);
  sky_.Set("uHorizon", horizon);
  sky_.Set("uSunDir", sunDir);
  glEnable(GL_DEPTH_TEST);
  // The triangle lies exactly at depth 1, the value the buffer was cleared to, so GL_LESS would
  // reject all of it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  // Culling is left off afterwards, because DrawMeshes sets it anew for each mesh.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  // Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3): one triangle that covers the whole
  // screen.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  ++stats.drawCalls;
}

// Expects lightViewProj_ and each item's inLight to be set already. The order of the items does
// not matter, since depth alone is stored.
void GlScenePass::DrawShadows(const std::vector<DrawItem>& items, FrameStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // thin and open meshes cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light so that a surface does not shadow
  // itself, in addition to the bias in the lit shader.
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  depth_.Set("uLightViewProj", lightViewProj_);
  for (const DrawItem& d : items) {
    if (!d.inLight) continue;
    depth_.Set("uModel", d.model);
    SetMaterialUniforms(depth_, d.renderer->DrawnMaterial(), true);
    glBindVertexArray(d.mesh->vao);
    glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  // Back to the frame's target: the caller's framebuffer is the one bound before the pass.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundTarget_));
}

// Finds or builds the program for a feature set; null when it did not build. The unique_ptr keeps
// each build at a fixed address, which current_ relies on.
GlScenePass::LitBuild* GlScenePass::Lit(uint32_t features) {
  std::unique_ptr<LitBuild>& slot = lit_[features];
  // The slot is filled even when the build fails, so a broken feature set is compiled once and not
  // again for each mesh.
  if (!slot) {
    slot = std::make_unique<LitBuild>();
    const std::string fs = LitSource(features);
    slot->program.Build("lit", kLitVs, fs.c_str());  // a failed build draws nothing; its log says why
  }
  return slot->program.Valid() ? slot.get() : nullptr;
}

// Binds the lit program for a feature set and brings its per-frame uniforms up to date. On null
// the previously bound program stays bound, so the caller must skip the draw.
GlProgram* GlScenePass::UseLit(uint32_t features) {
  LitBuild* build = Lit(features);
  if (!build) return nullptr;
  GlProgram* program = &build->program;
  // The previous mesh used this program too, so it is bound and already has this frame's values.
  if (program == current_) return program;
  program->Use();
  current_ = program;
  // Uniform values stay with their program, so returning to a build later in the same frame costs
  // just the bind.
  if (build->frameSerial == frame_.serial) return program;
  build->frameSerial = frame_.serial;
  program->Set("uViewProj", viewProj_);
  program->Set("uLightViewProj", lightViewProj_);
  program->Set("uLightDir", frame_.lightDir);
  program->Set("uLightColor", frame_.lightColor);
  program->Set("uSky", Vector3(0.52f, 0.55f, 0.62f));
  program->Set("uGround", Vector3(0.30f, 0.28f, 0.26f));
  program->Set("uShadowStrength", frame_.shadowStrength);
  program->Set("uShadowMap", 0);
  program->Set("uCameraPos", cameraPos_);
  program->Set("uFogColor", frame_.fogColor);
  program->Set("uFog", frame_.fog);
  return program;
}

// Draws the visible items of one pass in list order, so Draw has to sort the list beforehand.
// Blending and depth state come from Draw, culling and winding are set here.
void GlScenePass::DrawMeshes(const std::vector<DrawItem>& items, Pass pass, FrameStats& stats) {
  float normal[9];
  for (const DrawItem& d : items) {
    if (d.pass != pass || !d.inView) continue;
    // This must precede the uniform uploads, because glUniform calls write to the bound program.
    GlProgram* lit = UseLit(d.features);
    if (!lit) continue;
    const Material& m = d.renderer->DrawnMaterial();
    lit->Set("uModel", d.model);
    NormalMatrix(d.model, normal);
    lit->SetMatrix3("uNormalMat", normal);
    SetMaterialUniforms(*lit, m, false);
    lit->Set("uGlow", GlowOf(m));
    // The opaque pass forces alpha to 1 in the shader, while a decal follows its own material.
    lit->Set("uTransparent", pass == Pass::Opaque ? 0 : m.IsTransparent() ? 1 : 0);
    lit->Set("uDoubleSided", m.DoubleSided() ? 1 : 0);
    if (m.DoubleSided() || pass == Pass::Decal) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
    // Front faces are clockwise here. A mirroring matrix reverses the triangles on screen, so the
    // winding is swapped to keep culling and the shader's gl_FrontFacing test right.
    glFrontFace(Determinant3(d.model) < 0 ? GL_CCW : GL_CW);
    glBindVertexArray(d.mesh->vao);
    glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += d.mesh->indexCount / 3;
  }
  glBindVertexArray(0);
}

// Builds trails, lines and particles as world-space triangles in dyn_ and sends them through
// FlushDynamic. It relies on the blending, depth and culling state that Draw has set.
void GlScenePass::DrawBillboards(const Camera& camera, const SceneItems& items, FrameStats& stats) {
  const Quaternion rot = camera.transform().Rotation();
  // The camera's own axes in world space, so particle quads lie parallel to the screen.
  const Vector3 right = rot * Vector3::Right(), up = rot * Vector3::Up();
  sprite_.Use();
  current_ = nullptr;
  sprite_.Set("uViewProj", viewProj_);

  auto push = [this](Vector3 p, float u, float v, Color c) {
    dyn_.insert(dyn_.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
  };

  // Trails: a strip facing the camera, widest and most opaque at the newest point.
  dyn_.clear();
  for (const TrailRenderer* trail : items.trails) {
    // A single point has no direction to build a strip from.
    const auto& pts = trail->Points();
    if (pts.size() < 2) continue;
    const Color tint = trail->DrawnMaterial().color();
    // A duration of zero or less would break the division by life below.
    const float life = trail->time > 0 ? trail->time : 1.0f;
    auto edge = [&](size_t i, Vector3& left, Vector3& rightPt, Color& c) {
      // The direction at a point runs from its previous to its next neighbour; at either end the
      // point stands in for the missing one.
      Vector3 prev = pts[i > 0 ? i - 1 : i].position, next = pts[i + 1 < pts.size() ? i + 1 : i].position;
      Vector3 tangent = (next - prev).Normalized();
      // Perpendicular to both the path and the line to the camera, so the strip turns its flat
      // side to the viewer.
      Vector3 side = Vector3::Cross(tangent, (cameraPos_ - pts[i].position).Normalized()).Normalized();
      // 1 for a point just born, 0 at the end of its life: with a life of 2 and an age of 0.5, t
      // is 0.75.
      float t = mathf::Clamp01(1.0f - (trail->Now() - pts[i].birthTime) / life);
      // Halved because the strip extends to both sides: from 0.4 down to 0, t = 0.75 gives 0.15
      // each way.
      float w = mathf::LerpUnclamped(trail->endWidth, trail->startWidth, t) * 0.5f;
      c = Color::LerpUnclamped(trail->endColor, trail->startColor, t) * tint;
      left = pts[i].position - side * w;
      rightPt = pts[i].position + side * w;
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Vector3 l0, r0, l1, r1;
      Color c0, c1;
      // The far edge of one segment is computed just like the near edge of the next, so the strip
      // has no gaps at its joints.
      edge(i, l0, r0, c0);
      edge(i + 1, l1, r1, c1);
      push(l0, 0, 0, c0);
      push(r0, 1, 0, c0);
      push(r1, 1, 1, c1);
      push(l0, 0, 0, c0);
      push(r1, 1, 1, c1);
      push(l1, 0, 1, c1);
    }
  }
  // Lines: the same strip at one width and colour.
  for (const LineRenderer* line : items.lines) {
    const auto& pts = line->Positions();
    const Color c = line->color * line->DrawnMaterial().color();
    // A negative or non-finite width becomes 0, which collapses the strip to nothing instead of
    // spreading bad vertices.
    const float w = (std::isfinite(line->width) ? std::max(line->width, 0.0f) : 0.0f) * 0.5f;
    auto side = [&](size_t i) {
      Vector3 prev = pts[i > 0 ? i - 1 : i], next = pts[i + 1 < pts.size() ? i + 1 : i];
      return Vector3::Cross((next - prev).Normalized(), (cameraPos_ - pts[i]).Normalized()).Normalized() * w;
    };
    // Testing i + 1 instead of size() - 1 keeps an empty line from wrapping the unsigned size;
    // fewer than two points draw nothing.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vector3 s0 = side(i), s1 = side(i + 1);
      push(pts[i] - s0, 0, 0, c);
      push(pts[i] + s0, 1, 0, c);
      push(pts[i + 1] + s1, 1, 1, c);
      push(pts[i] - s0, 0, 0, c);
      push(pts[i + 1] + s1, 1, 1, c);
      push(pts[i + 1] - s1, 0, 1, c);
    }
  }
  // Trails and lines share one draw. It must go out before the particles, which change shape and
  // blending.
  FlushDynamic(0, stats);

  // Particles: camera-facing quads fading out over their life, one draw per system so that each keeps its
  // blending and shape.
  for (const ParticleSystem* ps : items.particles) {
    // A non-finite scale counts as 1, which keeps the size constant.
    const float endScale = std::isfinite(ps->endSizeScale) ? std::max(ps->endSizeScale, 0.0f) : 1.0f;
    for (const Particle& p : ps->Particles()) {
      // Half the current size: a size of 0.4 with an end scale of 2 and Remaining() at 0.25 gives
      // 0.2 * 1.75 = 0.35.
      float h = p.size * 0.5f * mathf::LerpUnclamped(1.0f, endScale, mathf::Clamp01(1.0f - p.Remaining()));
      Color c = p.color;
      // Full opacity until half the life is left, then a linear fade: at 0.25 remaining, alpha is
      // halved.
      c.a *= mathf::Clamp01(p.Remaining() * 2.0f);
      Vector3 a = p.position - right * h - up * h, b = p.position + right * h - up * h;
      Vector3 cc = p.position + right * h + up * h, d = p.position - right * h + up * h;
      push(a, 0, 0, c);
      push(b, 1, 0, c);
      push(cc, 1, 1, c);
      push(a, 0, 0, c);
      push(cc, 1, 1, c);
      push(d, 0, 1, c);
    }
    if (dyn_.empty()) continue;
    glBlendFunc(GL_SRC_ALPHA, ps->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    // A ring keeps its shape even when additive; its blending was already chosen above.
    FlushDynamic(ps->ring ? 3 : ps->additive ? 2 : 1, stats);
  }
  // The last system may have been additive, so normal blending is put back.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Uploads and draws what dyn_ holds as plain triangles, then empties it. The sprite program must
// be bound with its uViewProj set.
void GlScenePass::FlushDynamic(int shape, FrameStats& stats) {
  if (dyn_.empty()) return;
  sprite_.Set("uRound", shape);
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  // Replacing the buffer's whole storage lets the driver hand out fresh memory instead of waiting
  // for an earlier draw that still reads the old.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dyn_.size() * sizeof(float)), dyn_.data(),
               GL_STREAM_DRAW);
  GLsizei count = static_cast<GLsizei>(dyn_.size() / kSpriteFloats);
  glDrawArrays(GL_TRIANGLES, 0, count);
  glBindVertexArray(0);
  ++stats.drawCalls;
  stats.triangles += count / 3;
  // The next batch has to start empty, or it would draw these vertices again; the memory is kept
  // for reuse.
  dyn_.clear();
}

}  // namespace platform
