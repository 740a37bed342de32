#pragma once
// Per-engine state of the visual layer: the default material, the shared built-in meshes, global shader
// values and the profiling overlay's switch and figures. Created on first use.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/profiling_overlay.h"

namespace platform {

class Camera;
class DecalRenderer;
class Engine;

class RenderState : public EngineService {
 public:
  explicit RenderState(Engine&);
  ~RenderState() override;

  // The current engine's state; null when no engine runs.
  static RenderState* Current();

  // What a renderer without a material draws with (and what primitives are made with).
  Material& DefaultMaterial();
  std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type);

  PropertyTable<float> globalFloats;
  std::vector<Camera*> cameras;  // enabled cameras, in the order they were enabled
  // Live decals, oldest first; making one beyond the limit destroys the oldest (0 keeps none).
  std::vector<Ref<DecalRenderer>> decals;
  int decalLimit = 64;
  uint64_t decalSequence = 0;
  // Drops gone decals and destroys the oldest while more than the limit are live.
  void TrimDecals();
  bool profilingOverlay = false;
  FrameStats frameStats;

 private:
  std::unique_ptr<Material> defaultMaterial_;
  std::array<std::shared_ptr<Mesh>, 5> primitives_;
};

}  // namespace platform
