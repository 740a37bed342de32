/*
 * Places a mesh that the renderer holds itself, taking both pose and world box from the root bone,
 * or from the renderer's own transform when no bone is set.
 */
#include "platform/render/skinned_mesh_renderer.h"

namespace platform {

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
  t.Base<Renderer>()
      .Field("mesh", &SkinnedMeshRenderer::mesh_)
      .Field("rootBone", &SkinnedMeshRenderer::rootBone);
}

const Transform& SkinnedMeshRenderer::PoseTransform() const {
  const Transform* bone = rootBone.Get();
  return bone ? *bone : transform();
}

Bounds SkinnedMeshRenderer::Bounds() const {
  platform::Bounds local = mesh_ ? mesh_->Bounds() : platform::Bounds();
  return TransformBounds(local, PoseTransform().LocalToWorldMatrix());
}

}  // namespace platform
