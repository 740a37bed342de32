/*
 * Spawns flat decals, numbers them in creation order and builds their quads on demand. Awake
 * enters a decal in the current RenderState's list and OnDestroy takes it out. The mesh is made in
 * DrawnMesh, so `size` may change at any time after creation.
 */
#include "platform/render/decal_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/render_state.h"

namespace platform {

void DecalRenderer::Reflect(TypeBuilder<DecalRenderer>& t) {
  t.Base<Renderer>().Field("size", &DecalRenderer::size);
}

void DecalRenderer::Awake() {
  RenderState* state = RenderState::Current();
  if (!state) return;
  sequence_ = ++state->decalSequence;
  state->decals.emplace_back(this);
  // Trimming follows the insertion so that the new decal counts towards the limit.
  state->TrimDecals();
}

void DecalRenderer::OnDestroy() {
  if (RenderState* state = RenderState::Current())
    std::erase_if(state->decals, [this](const Ref<DecalRenderer>& d) { return !d.Get() || d.Get() == this; });
}

DecalRenderer* DecalRenderer::Spawn(platform::Material* material, Vector3 point, Vector3 normal, Vector2 size,
                                    float angleDegrees) {
  if (!point.IsFinite() || !normal.IsFinite()) return nullptr;
  Vector3 up = normal.Magnitude() > 1e-6f ? normal.Normalized() : Vector3::Up();
  GameObject* go = GameObject::Create("Decal");
  // Any forward perpendicular to the normal, then turned about it.
  Vector3 side = std::fabs(up.y) < 0.99f ? Vector3::Up() : Vector3::Forward();
  Vector3 forward = Vector3::Cross(Vector3::Cross(up, side), up).Normalized();
  Quaternion rotation = Quaternion::AngleAxis(std::isfinite(angleDegrees) ? angleDegrees : 0.0f, up) *
                        Quaternion::LookRotation(forward, up);
  go->transform().SetPositionAndRotation(point + up * kSurfaceLift, rotation);
  auto* decal = go->AddComponent<DecalRenderer>();
  decal->size = size;
  decal->castShadows = false;
  if (material) decal->SetSharedMaterial(material);
  return decal;
}

const Mesh* DecalRenderer::DrawnMesh() const {
  // Negative sizes lose their sign, and NaN or infinity becomes 0, which draws nothing.
  const Vector2 s(std::isfinite(size.x) ? std::fabs(size.x) : 0.0f,
                  std::isfinite(size.y) ? std::fabs(size.y) : 0.0f);
  if (s.x <= 0 || s.y <= 0) return nullptr;
  // Rebuilt only when the size differs from the one last built, reusing the same Mesh object.
  if (!mesh_ || meshSize_ != s) {
    if (!mesh_) {
      mesh_ = std::make_shared<Mesh>();
      mesh_->SetName("Decal");
    }
    const float hx = s.x * 0.5f, hz = s.y * 0.5f;
    // Corners are centred on the origin: a width of 2 spans x from -1 to 1.
    mesh_->SetVertices({{-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}});
    mesh_->SetNormals({Vector3::Up(), Vector3::Up(), Vector3::Up(), Vector3::Up()});
    mesh_->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh_->SetTriangles({0, 1, 2, 0, 2, 3});
    meshSize_ = s;
  }
  return mesh_.get();
}

}  // namespace platform
