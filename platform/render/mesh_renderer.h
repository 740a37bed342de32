#pragma once
// Draws the mesh of the MeshFilter on the same object.
#include "platform/render/mesh_filter.h"
#include "platform/render/renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
 public:
  static void Reflect(TypeBuilder<MeshRenderer>& t) { t.Base<Renderer>(); }
  const platform::Mesh* DrawnMesh() const override;
};

}  // namespace platform
