#pragma once
// Base of everything drawn with a material. The material is either shared (an asset named in content, or
// set by code; changing it changes every renderer that uses it) or this renderer's own instance, made on
// the first call to Material(). Content: {"type": "MeshRenderer", "material": "Materials/Red"}.
#include <nlohmann/json_fwd.hpp>

#include <memory>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/type_registry.h"
#include "platform/math/matrix4x4.h"
#include "platform/physics/bounds.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

// A material handle that owns instances and merely points at shared assets.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static bool Read(const nlohmann::json& j, std::shared_ptr<Material>& out, ReadContext& ctx);
  static void Remap(std::shared_ptr<Material>&, const RemapContext&) {}
};

// The box around `local` after an affine transform.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

class Renderer : public Component {
 public:
  bool castShadows = true;
  bool receiveShadows = true;

  static void Reflect(TypeBuilder<Renderer>& t);

  // Null when none was assigned (the default material is drawn then).
  platform::Material* SharedMaterial() const { return material_.get(); }
  // Points at a material owned elsewhere (an asset, or one that outlives this renderer).
  void SetSharedMaterial(platform::Material* material);
  // Shares ownership, e.g. of another renderer's instance.
  void SetSharedMaterial(std::shared_ptr<platform::Material> material);
  // This renderer's own copy of its material, made on first access.
  platform::Material& Material();
  bool HasOwnMaterial() const { return ownsInstance_; }
  // What is drawn: the assigned material or the default one.
  const platform::Material& DrawnMaterial() const;
  const std::shared_ptr<platform::Material>& MaterialPtr() const { return material_; }

  // The mesh drawn (null when none).
  virtual const platform::Mesh* DrawnMesh() const { return nullptr; }
  // World-space box around what is drawn.
  virtual platform::Bounds Bounds() const;

 private:
  std::shared_ptr<platform::Material> material_;
  bool ownsInstance_ = false;
};

}  // namespace platform
