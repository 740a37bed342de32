/*
 * Manages which material a renderer draws with and computes its world-space box. One shared
 * pointer holds both a borrowed material and the renderer's own copy, and ownsInstance_ tells them
 * apart. Drawing goes through DrawnMaterial, which falls back to a default, while Material()
 * replaces whatever is drawn with a private copy.
 */
#include "platform/render/renderer.h"

#include <cmath>

#include "platform/core/transform.h"
#include "platform/render/render_state.h"

namespace platform {

namespace {
std::shared_ptr<Material> NonOwning(Material* m) {
  // The aliasing constructor with an empty owner gives a handle that points at m but deletes
  // nothing, so m must outlive each copy of it.
  return std::shared_ptr<Material>(std::shared_ptr<Material>(), m);
}
}  // namespace

bool FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& j, std::shared_ptr<Material>& out,
                                                 ReadContext& ctx) {
  Material* asset = nullptr;
  if (!FieldCodec<Material*>::Read(j, asset, ctx)) return false;
  out = NonOwning(asset);
  return true;
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
  Bounds b;
  b.center = m.MultiplyPoint3x4(local.center);
  // Absolute values keep each half-size positive whatever the rotation. A 45 degree turn about y
  // of a box with extents (1, 1, 1) gives x = 0.707 + 0 + 0.707 = 1.414.
  for (int row = 0; row < 3; ++row)
    b.extents[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                     std::fabs(m(row, 2)) * local.extents.z;
  return b;
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
  t.Field("material", &Renderer::material_)
      .Field("castShadows", &Renderer::castShadows)
      .Field("receiveShadows", &Renderer::receiveShadows);
}

void Renderer::SetSharedMaterial(platform::Material* material) {
  material_ = NonOwning(material);
  // With the flag cleared, the next Material() call makes a fresh copy instead of changing the
  // shared material.
  ownsInstance_ = false;
}

void Renderer::SetSharedMaterial(std::shared_ptr<platform::Material> material) {
  material_ = std::move(material);
  ownsInstance_ = false;
}

platform::Material& Renderer::Material() {
  if (!ownsInstance_) {
    const platform::Material& source = DrawnMaterial();
    // The source may be the very material that material_ holds; the copy is finished before the
    // assignment lets go of it.
    material_ = platform::Material::CopyOf(source);
    ownsInstance_ = true;
  }
  return *material_;
}

const platform::Material& Renderer::DrawnMaterial() const {
  if (material_) return *material_;
  static const platform::Material fallback;  // only without an engine
  RenderState* state = RenderState::Current();
  return state ? state->DefaultMaterial() : fallback;
}

Bounds Renderer::Bounds() const {
  const platform::Mesh* mesh = DrawnMesh();
  platform::Bounds local = mesh ? mesh->Bounds() : platform::Bounds();
  return TransformBounds(local, transform().LocalToWorldMatrix());
}

}  // namespace platform
