#pragma once
// A renderer that holds its own mesh (no MeshFilter), posed by the transforms of its object.
// Content: {"type": "SkinnedMeshRenderer", "mesh": "Capsule", "material": "Materials/Skin", "rootBone":
// "Hips"}.
#include <memory>

#include "platform/core/transform.h"
#include "platform/render/renderer.h"

namespace platform {

class SkinnedMeshRenderer : public Renderer {
 public:
  Ref<Transform> rootBone;  // where the mesh is posed; the renderer's own transform when none

  static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t);

  platform::Mesh* SharedMesh() const { return mesh_.get(); }
  void SetSharedMesh(std::shared_ptr<platform::Mesh> mesh) { mesh_ = std::move(mesh); }
  const platform::Mesh* DrawnMesh() const override { return mesh_.get(); }
  // The transform whose pose the mesh is drawn with.
  const Transform& PoseTransform() const;
  platform::Bounds Bounds() const override;

 private:
  std::shared_ptr<platform::Mesh> mesh_;
};

}  // namespace platform
