/*
 * Keeps one mesh pointer that is either shared or private: the first Mesh() call replaces it with
 * a copy, which SharedMesh() then returns too.
 */
#include "platform/render/mesh_filter.h"

namespace platform {

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
  t.Field("mesh", &MeshFilter::mesh_);
}

void MeshFilter::SetSharedMesh(std::shared_ptr<platform::Mesh> mesh) {
  mesh_ = std::move(mesh);
  // Makes the next Mesh() call copy the newly assigned mesh.
  ownsInstance_ = false;
}

platform::Mesh& MeshFilter::Mesh() {
  if (!ownsInstance_) {
    auto copy = mesh_ ? std::make_shared<platform::Mesh>(*mesh_) : std::make_shared<platform::Mesh>();
    if (mesh_) copy->SetName(mesh_->Name() + " Instance");
    mesh_ = std::move(copy);
    ownsInstance_ = true;
  }
  return *mesh_;
}

}  // namespace platform
