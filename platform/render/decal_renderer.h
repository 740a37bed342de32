#pragma once
// A flat quad laid on a surface (splats, scorch marks): it lies in its object's local xz plane, facing +y,
// `size` wide (x) and deep (z). Decals are drawn after opaque meshes with a depth bias, so they never
// flicker against the surface below them, oldest first so newer ones cover older ones. At most
// RenderState::decalLimit are live: making one more destroys the oldest. Content:
//   {"type": "DecalRenderer", "material": "Destructibles/Materials/Scorch", "size": [2, 2]}
#include <memory>

#include "platform/math/vector.h"
#include "platform/render/renderer.h"

namespace platform {

class Engine;

class DecalRenderer : public Renderer {
 public:
  static constexpr int kDefaultLimit = 64;
  // Lift above the surface along its normal: the depth bias does the rest.
  static constexpr float kSurfaceLift = 0.005f;

  Vector2 size{1.0f, 1.0f};

  static void Reflect(TypeBuilder<DecalRenderer>& t);
  void Awake() override;
  void OnDestroy() override;

  // A new object with a decal on the surface at `point` facing `normal`, turned `angleDegrees` about it.
  static DecalRenderer* Spawn(platform::Material* material, Vector3 point, Vector3 normal, Vector2 size,
                              float angleDegrees = 0.0f);

  const platform::Mesh* DrawnMesh() const override;
  // Creation order among live decals (older draws first).
  uint64_t Sequence() const { return sequence_; }

 private:
  mutable std::shared_ptr<platform::Mesh> mesh_;
  mutable Vector2 meshSize_;
  uint64_t sequence_ = 0;
};

}  // namespace platform
