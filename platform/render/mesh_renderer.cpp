/*
 * Looks up the object's MeshFilter on each call, so a reassigned mesh is picked up without
 * notification.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"

namespace platform {

const Mesh* MeshRenderer::DrawnMesh() const {
  const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
  return filter ? filter->SharedMesh() : nullptr;
}

}  // namespace platform
