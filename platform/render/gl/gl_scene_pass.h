#pragma once
// Draws the 3D world for one camera: a directional shadow map, lit meshes (opaque near to far, then a sky
// gradient where none is, decals oldest first, then transparent back to front), trails and particles. Draws
// into whatever framebuffer is bound.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/matrix4x4.h"
#include "platform/physics/bounds.h"
#include "platform/render/gl/gl_mesh_cache.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/scene_items.h"
#include "platform/render/profiling_overlay.h"

namespace platform {

class Camera;

class GlScenePass {
 public:
  GlScenePass() = default;
  ~GlScenePass();
  GlScenePass(const GlScenePass&) = delete;
  GlScenePass& operator=(const GlScenePass&) = delete;

  bool Init(int shadowMapSize = 1024);
  // `camera` may be null: the frame is then cleared to a neutral colour only.
  void Draw(const Camera* camera, const SceneItems& items, int width, int height, FrameStats& stats);
  void EndFrame() { meshes_.EndFrame(); }

 private:
  enum class Pass { Opaque, Decal, Transparent };
  struct DrawItem {
    const Renderer* renderer;
    const GlMeshCache::Entry* mesh;
    Matrix4x4 model;
    float depth;
    Pass pass;
    uint64_t sequence;                    // decals: creation order
    uint32_t features;                    // which build of the lit program draws it
    Bounds bounds;                        // the mesh's, in its own space
    bool inView = true, inLight = false;  // may reach the picture; casts into the shadow map
  };
  // What every lit build reads the same all frame; a build gets it when first used in a frame.
  struct FrameUniforms {
    Vector3 lightDir, lightColor, fogColor;
    Vector2 fog;
    float shadowStrength = 0;
    uint64_t serial = 0;
  };
  Matrix4x4 FitShadow(const Camera& camera, Vector3 lightDir) const;
  void DrawSky(Vector3 zenith, Vector3 horizon, Vector3 sunDir, FrameStats& stats);
  void DrawShadows(const std::vector<DrawItem>& items, FrameStats& stats);
  struct LitBuild {
    GlProgram program;
    uint64_t frameSerial = 0;  // the frame that last gave it the shared uniforms
  };
  // The lit build with `features` (built on first use), or null when it failed to build.
  LitBuild* Lit(uint32_t features);
  // Binds that build, with this frame's shared uniforms set.
  GlProgram* UseLit(uint32_t features);
  void DrawMeshes(const std::vector<DrawItem>& items, Pass pass, FrameStats& stats);
  void DrawBillboards(const Camera& camera, const SceneItems& items, FrameStats& stats);
  // shape: 0 plain, 1 soft disc, 2 glow (bright centre), 3 thin ring
  void FlushDynamic(int shape, FrameStats& stats);

  GlProgram depth_, sprite_, sky_;
  std::unordered_map<uint32_t, std::unique_ptr<LitBuild>> lit_;
  GlProgram* current_ = nullptr;  // the lit build bound now, if any
  FrameUniforms frame_;
  GlMeshCache meshes_;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  GLuint dynVao_ = 0, dynVbo_ = 0, skyVao_ = 0;
  std::vector<float> dyn_;
  std::vector<DrawItem> drawItems_;
  Matrix4x4 viewProj_, lightViewProj_;
  Vector3 cameraPos_;
  bool shadowsOn_ = false;
  GLint boundTarget_ = 0;
};

}  // namespace platform
