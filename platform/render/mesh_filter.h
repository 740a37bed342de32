#pragma once
// Holds the mesh a MeshRenderer on the same object draws. Content: {"type": "MeshFilter", "mesh": "Cube"}.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/render/mesh.h"

namespace platform {

class MeshFilter : public Component {
 public:
  static void Reflect(TypeBuilder<MeshFilter>& t);

  // The mesh as assigned, possibly shared with other holders.
  platform::Mesh* SharedMesh() const { return mesh_.get(); }
  const std::shared_ptr<platform::Mesh>& SharedMeshPtr() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<platform::Mesh> mesh);
  // This filter's own copy, made on first access: edits to it change no other holder.
  platform::Mesh& Mesh();

 private:
  std::shared_ptr<platform::Mesh> mesh_;
  bool ownsInstance_ = false;
};

}  // namespace platform
